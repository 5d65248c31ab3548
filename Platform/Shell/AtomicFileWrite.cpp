/*
 * Builds the replacement in a temporary file beside the target and renames it into place, so both
 * names lie in one folder and the rename never crosses file systems. Data is flushed before the
 * rename and the folder after it. A separate sweep deletes temporaries by reading the process ID
 * back out of their names, so it depends on the name format the writer uses.
 */
#include "Platform/Shell/AtomicFileWrite.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace
{
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    // A slash at index 0 must keep the root itself: "/a" gives "/", where substr(0, 0) would give
    // an empty path.
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// write may take only part of the bytes, so the loop resumes at `done`. An interrupted call is
// retried; a return of zero counts as failure, which keeps the loop from spinning.
bool WriteAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size())
    {
        const ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        done += size_t(put);
    }
    return true;
}

/// Flushes the folder's entries to the disk; false when the folder cannot be opened or flushed.
bool SyncFolder(const std::string& folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = fsync(fd) == 0;
    close(fd);
    return synced;
}
} // namespace

std::string AtomicWriteTemporaryName(const std::string& path, pid_t pid)
{
    return path + ".tmp" + std::to_string(long(pid));
}

bool WriteFileAtomically(const std::string& path, const std::string& bytes)
{
    const std::string temporary = AtomicWriteTemporaryName(path, getpid());
    constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = open(temporary.c_str(), kFlags, 0644);
    if (fd < 0 && errno == EEXIST)
    {
        // Left by an earlier process of the same ID that did not finish; never written through.
        unlink(temporary.c_str());
        fd = open(temporary.c_str(), kFlags, 0644);
    }
    if (fd < 0)
        return false;
    // The flush must succeed before the rename, or a crash could leave the new name on unwritten
    // data. close stands apart so the descriptor is released even when writing failed.
    const bool written = WriteAll(fd, bytes) && fsync(fd) == 0;
    const bool closed = close(fd) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        unlink(temporary.c_str());
        return false;
    }
    // The rename is only durable once the folder's entries are.
    return SyncFolder(FolderOf(path));
}

void RemoveStaleAtomicWriteTemporaries(const std::string& path)
{
    const std::string folder = FolderOf(path);
    const std::string prefix = NameOf(path) + ".tmp";
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
        return;
    while (const dirent* entry = readdir(dir))
    {
        const char* name = entry->d_name;
        if (std::strncmp(name, prefix.c_str(), prefix.size()) != 0)
            continue;
        const char* digits = name + prefix.size();
        // Only a pure decimal suffix is taken as a process ID. Nine digits at most (999999999)
        // keep the value within a 32-bit pid_t.
        if (*digits == '\0' || std::strspn(digits, "0123456789") != std::strlen(digits) || std::strlen(digits) > 9)
            continue;
        const pid_t pid = pid_t(std::atol(digits));
        // Signal 0 delivers nothing and only tests for existence. Only ESRCH proves the process
        // gone; a permission error means it still runs, so its file stays.
        const bool gone = pid == getpid() || (kill(pid, 0) != 0 && errno == ESRCH);
        if (gone)
            unlinkat(dirfd(dir), name, 0);
    }
    closedir(dir);
}
