// The local-disk handler over POSIX and C standard-library calls.
#include "Runtime/Files/LocalFileSystemPosix.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileEntry.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Files/FileSystem.h"

namespace
{
const char* const kOpenModeText[] = {"rb", "wb", "r+b", "ab"};

FILE* StreamOf(const FileEntry& entry)
{
    return static_cast<FILE*>(entry.GetFile());
}

/// After a stream call: when the stream's error indicator is set, records the errno code in the entry and
/// clears the indicator (so the next call answers for itself). True when there was no error.
bool CheckStream(FileEntry& entry, FILE* stream, int savedErrno)
{
    if (ferror(stream) == 0)
        return true;
    entry.SetError(LocalFileSystemPosix::ErrorFromErrno(savedErrno != 0 ? savedErrno : EIO));
    clearerr(stream);
    return false;
}

/// Moves the stream to an absolute position before a positioned read or write; a failure is recorded in the
/// entry, because going on from wherever the stream happens to be would touch the wrong bytes.
bool SeekForAccess(FileEntry& entry, FILE* stream, uint64_t position)
{
    if (position > uint64_t(INT64_MAX))
    {
        entry.SetError(kFileErrorFailed);
        return false;
    }
    errno = 0;
    if (fseeko(stream, off_t(position), SEEK_SET) != 0)
    {
        entry.SetError(LocalFileSystemPosix::ErrorFromErrno(errno != 0 ? errno : EIO));
        return false;
    }
    return true;
}

bool StatPath(const char* path, struct stat& info)
{
    return path != nullptr && stat(path, &info) == 0;
}
} // namespace

LabelledString& GetLocalApplicationPath()
{
    static LabelledString s_ApplicationPath;
    return s_ApplicationPath;
}

int32_t LocalFileSystemPosix::ErrorFromErrno(int error)
{
    switch (error)
    {
    case 0: return kFileErrorNone;
    case EPERM:
    case EACCES: return kFileErrorAccessDenied;
    case ENOENT: return kFileErrorNotFound;
    case EXDEV: return kFileErrorCrossDevice;
    default: return kFileErrorFailed;
    }
}

// ---- Access operations ----

bool LocalFileSystemPosix::Open(FileEntry& entry, int mode, uint32_t flags)
{
    entry.SetHandlers(this, this);
    if (mode < kFileOpenRead || mode > kFileOpenAppend)
    {
        entry.SetFile(nullptr);
        entry.SetError(kFileErrorFailed);
        return false;
    }
    const char* path = entry.GetPath();
    errno = 0;
    FILE* stream = fopen(path, kOpenModeText[mode]);
    int openErrno = errno;
    if (stream == nullptr && mode == kFileOpenReadWrite)
    {
        errno = 0;
        stream = fopen(path, "w+b");
        openErrno = errno;
    }
    if (stream != nullptr && mode == kFileOpenAppend)
        fseeko(stream, 0, SEEK_END);
    entry.SetFile(stream);
    entry.SetError(stream != nullptr ? kFileErrorNone : ErrorFromErrno(openErrno != 0 ? openErrno : EIO));
    return entry.GetError() == kFileErrorNone;
}

bool LocalFileSystemPosix::ReadAt(FileEntry& entry, uint64_t position, uint64_t size, void* buffer,
                                  uint64_t& bytesRead)
{
    bytesRead = 0;
    FILE* stream = StreamOf(entry);
    if (stream == nullptr || !SeekForAccess(entry, stream, position))
        return false;
    return Read(entry, size, buffer, bytesRead) || (bytesRead == 0 && entry.GetError() == kFileErrorNone);
}

bool LocalFileSystemPosix::Read(FileEntry& entry, uint64_t size, void* buffer, uint64_t& bytesRead)
{
    bytesRead = 0;
    FILE* stream = StreamOf(entry);
    if (stream == nullptr)
        return false;
    if (size > 0 && buffer == nullptr)
    {
        entry.SetError(kFileErrorFailed);
        return false;
    }
    errno = 0;
    bytesRead = size > 0 ? fread(buffer, 1, size_t(size), stream) : 0;
    if (!CheckStream(entry, stream, errno))
        return false;
    entry.SetError(kFileErrorNone);
    return bytesRead > 0;
}

bool LocalFileSystemPosix::WriteAt(FileEntry& entry, uint64_t position, uint64_t size, const void* data,
                                   uint64_t& bytesWritten)
{
    bytesWritten = 0;
    FILE* stream = StreamOf(entry);
    if (stream == nullptr || !SeekForAccess(entry, stream, position))
        return false;
    return Write(entry, size, data, bytesWritten);
}

bool LocalFileSystemPosix::Write(FileEntry& entry, uint64_t size, const void* data, uint64_t& bytesWritten)
{
    bytesWritten = 0;
    FILE* stream = StreamOf(entry);
    if (stream == nullptr)
        return false;
    if (size > 0 && data == nullptr)
    {
        entry.SetError(kFileErrorFailed);
        return false;
    }
    errno = 0;
    bytesWritten = size > 0 ? fwrite(data, 1, size_t(size), stream) : 0;
    return CheckStream(entry, stream, errno);
}

bool LocalFileSystemPosix::Close(FileEntry& entry)
{
    FILE* stream = StreamOf(entry);
    if (stream == nullptr)
        return true;
    entry.SetError(kFileErrorNone);
    entry.SetFile(nullptr);
    errno = 0;
    if (fclose(stream) != 0)
    {
        entry.SetError(ErrorFromErrno(errno != 0 ? errno : EIO));
        return false;
    }
    return true;
}

bool LocalFileSystemPosix::Seek(FileEntry& entry, int64_t offset, int origin)
{
    FILE* stream = StreamOf(entry);
    if (stream == nullptr)
        return false;
    int whence = SEEK_SET;
    if (origin == kSeekCurrent)
        whence = SEEK_CUR;
    else if (origin == kSeekEnd)
        whence = SEEK_END;
    return fseeko(stream, off_t(offset), whence) == 0;
}

uint64_t LocalFileSystemPosix::Position(FileEntry& entry)
{
    FILE* stream = StreamOf(entry);
    if (stream == nullptr)
        return 0;
    const off_t position = ftello(stream);
    return position < 0 ? 0 : uint64_t(position);
}

bool LocalFileSystemPosix::SetSize(FileEntry& entry, uint64_t size)
{
    if (size > uint64_t(INT64_MAX))
        return false;
    // Buffered writes of an open stream must reach the file before its length changes.
    if (FILE* stream = StreamOf(entry))
        fflush(stream);
    return truncate(entry.GetPath(), off_t(size)) == 0;
}

uint64_t LocalFileSystemPosix::Size(FileEntry& entry)
{
    // An open stream may hold buffered writes that stat cannot see yet.
    if (FILE* stream = StreamOf(entry))
        fflush(stream);
    struct stat info;
    if (!StatPath(entry.GetPath(), info))
        return 0;
    return uint64_t(info.st_size);
}

// ---- Paths ----

bool LocalFileSystemPosix::HandlesPath(const char* path)
{
    return true;
}

const LabelledString& LocalFileSystemPosix::GetHomeFolder()
{
    if (m_HomeFolder.empty())
    {
        const char* home = getenv("HOME");
        if (home != nullptr && home[0] != '\0')
            m_HomeFolder = home;
        else if (const passwd* user = getpwuid(getuid()); user != nullptr && user->pw_dir != nullptr)
            m_HomeFolder = user->pw_dir;
    }
    return m_HomeFolder;
}

LabelledString LocalFileSystemPosix::ToAbsolutePath(const char* path)
{
    if (path == nullptr)
        return LabelledString();
    if (IsAbsolutePath(path))
        return LabelledString(path);
    if (path[0] == '~')
    {
        LabelledString result(GetHomeFolder());
        result.append(path + 1);
        return result;
    }
    const auto current = GetFileSystem().GetCurrentDirectory();
    return JoinPath(current.c_str(), path);
}

bool LocalFileSystemPosix::IsAbsolutePath(const char* path)
{
    return path != nullptr && path[0] == '/';
}

const char* LocalFileSystemPosix::GetName()
{
    return "Local";
}

bool LocalFileSystemPosix::GetParentPath(const char* path, LabelledString& parent)
{
    if (path == nullptr)
        return false;
    LabelledString copy(path);
    std::replace(copy.begin(), copy.end(), '\\', '/');
    while (!copy.empty() && (copy.back() == '/' || copy.back() == '\\'))
        copy.pop_back();
    const size_t slash = copy.rfind('/');
    if (slash == LabelledString::npos)
        return false;
    parent.assign(copy, 0, slash);
    return parent.size() < copy.size();
}

const char* LocalFileSystemPosix::GetLastComponent(const char* path)
{
    if (path == nullptr)
        return nullptr;
    if (const char* slash = strrchr(path, '/'))
        return slash + 1;
    if (const char* backslash = strrchr(path, '\\'))
        return backslash + 1;
    return path;
}

// ---- Queries ----

bool LocalFileSystemPosix::IsDirectory(FileEntry& entry)
{
    struct stat info;
    return StatPath(entry.GetPath(), info) && S_ISDIR(info.st_mode);
}

bool LocalFileSystemPosix::QueryEntryAttribute(FileEntry& entry)
{
    return false;
}

bool LocalFileSystemPosix::IsSymbolicLink(FileEntry& entry)
{
    struct stat info;
    return lstat(entry.GetPath(), &info) == 0 && S_ISLNK(info.st_mode);
}

FileTime LocalFileSystemPosix::GetModificationTime(FileEntry& entry)
{
    struct stat info;
    if (!StatPath(entry.GetPath(), info))
        return FileTime();
    return FileTime::FromSeconds(uint64_t(info.st_mtim.tv_sec));
}

bool LocalFileSystemPosix::IsLocked(FileEntry& entry)
{
    const char* path = entry.GetPath();
    if (DirectoryExistsAtPath(path))
    {
        FilePathSet contents;
        GetFolderContentsAtPath(path, 0, contents);
        for (const std::string& child : contents)
        {
            if (IsPathLocked(child.c_str()))
                return true;
        }
        return false;
    }
    if (FileExistsAtPath(path))
    {
        FileEntry probe(entry);
        if (!Open(probe, kFileOpenRead, 0))
            return true;
        const int descriptor = fileno(StreamOf(probe));
        const bool exclusiveFailed = flock(descriptor, LOCK_EX | LOCK_NB) != 0;
        flock(descriptor, LOCK_UN | LOCK_NB);
        Close(probe);
        return exclusiveFailed;
    }
    return false;
}

bool LocalFileSystemPosix::SetFlags(FileEntry& entry, uint32_t mask, uint32_t values)
{
    return true;
}

bool LocalFileSystemPosix::CanAccess(FileEntry& entry, int flags)
{
    if ((flags & 0x1) != 0)
        return false;
    return Exists(entry);
}

bool LocalFileSystemPosix::Exists(FileEntry& entry)
{
    return access(entry.GetPath(), F_OK) == 0;
}

FileEntryKind LocalFileSystemPosix::GetEntryKind(FileEntry& entry)
{
    struct stat info;
    if (!StatPath(entry.GetPath(), info))
        return kFileEntryMissing;
    return S_ISDIR(info.st_mode) ? kFileEntryDirectory : kFileEntryFile;
}

// ---- Changes ----

bool LocalFileSystemPosix::CreateFile(FileEntry& entry)
{
    FILE* stream = fopen(entry.GetPath(), "w");
    if (stream == nullptr)
        return false;
    fclose(stream);
    return true;
}

bool LocalFileSystemPosix::CreateDirectory(FileEntry& entry)
{
    return mkdir(entry.GetPath(), 0755) == 0;
}

bool LocalFileSystemPosix::Delete(FileEntry& entry, bool recursive)
{
    const char* path = entry.GetPath();
    if (IsDirectory(entry))
    {
        const bool isLink = IsSymbolicLink(entry);
        if (recursive && !isLink)
        {
            FileList contents;
            Enumerate(entry, contents, false, 0);
            for (const FileListEntry& item : contents)
            {
                FileEntry child(item.path);
                if (FileSystemHandler* handler = child.GetHandler())
                    handler->Delete(child, true);
            }
        }
        if (!isLink)
            return rmdir(path) == 0;
    }
    return unlink(path) == 0;
}

bool LocalFileSystemPosix::ResolveSymbolicLink(FileEntry& entry, FileEntry& target)
{
    if (!IsSymbolicLink(entry))
        return target.Set(entry.GetPath());
    char buffer[1024];
    const ssize_t length = readlink(entry.GetPath(), buffer, sizeof(buffer));
    if (length < 0 || size_t(length) >= sizeof(buffer))
        return false;
    buffer[length] = '\0';
    return target.Set(buffer);
}

bool LocalFileSystemPosix::Lock(FileEntry& entry, int operation)
{
    if (operation == kFileLockUnlock)
    {
        FILE* stream = StreamOf(entry);
        if (stream == nullptr || flock(fileno(stream), LOCK_UN) != 0)
            return false;
        return Close(entry);
    }
    if (StreamOf(entry) == nullptr && !Open(entry, kFileOpenReadWrite, 1))
        return false;
    if (flock(fileno(StreamOf(entry)), operation | LOCK_NB) == 0)
        return true;
    Close(entry);
    return false;
}

bool LocalFileSystemPosix::Copy(FileEntry& source, FileEntry& destination)
{
    FileAccessor reader;
    FileAccessor writer;
    const FileEntry sourceEntry(source.GetPath());
    const FileEntry destinationEntry(destination.GetPath());
    if (!reader.Open(sourceEntry, kFileOpenRead) || !writer.Open(destinationEntry, kFileOpenWrite))
        return false;
    const uint64_t size = reader.Size();
    if (size == 0)
        return true;

    const size_t chunk = size_t(std::min<uint64_t>(size, 65536));
    void* buffer = AllocateLabelled(chunk, 16, kMemTempAlloc, kAllocateOptionNone, "", __LINE__);
    if (buffer == nullptr)
        return false;
    bool ok = true;
    uint64_t written = 0;
    while (written < size)
    {
        uint64_t got = 0;
        if (!reader.Read(chunk, buffer, got) || got == 0)
        {
            // The end came early (the file shrank) or the read failed.
            ok = false;
            break;
        }
        uint64_t put = 0;
        if (!writer.Write(got, buffer, put))
        {
            ok = false;
            break;
        }
        written += put;
    }
    FreeLabelled(buffer, kMemTempAlloc);
    return ok && writer.Close();
}

bool LocalFileSystemPosix::Move(FileEntry& source, FileEntry& destination)
{
    const LabelledString from = ToAbsolutePath(source.GetPath());
    const LabelledString to = ToAbsolutePath(destination.GetPath());
    errno = 0;
    const int result = rename(from.c_str(), to.c_str());
    source.SetError(result == 0 ? kFileErrorNone : ErrorFromErrno(errno != 0 ? errno : EIO));
    return result == 0;
}

// ---- Listing ----

bool LocalFileSystemPosix::Enumerate(FileEntry& entry, FileList& list, bool recursive, uint32_t filterFlags)
{
    return EnumerateDirectory(entry.GetPath(), list, recursive, filterFlags);
}

bool LocalFileSystemPosix::EnumerateDirectory(const char* directory, FileList& list, bool recursive,
                                              uint32_t filterFlags)
{
    DIR* dir = opendir(directory);
    if (dir == nullptr)
        return false;

    LabelledString base(directory);
    if (base.empty() || base.back() != '/')
        base.push_back('/');

    bool ok = true;
    while (const dirent* item = readdir(dir))
    {
        const char* name = item->d_name;
        if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0)
            continue;

        const LabelledString path = base + name;
        if (path.size() > kMaxFilePathLength)
        {
            // A cut path would name a different file; leave this one out and report the listing as failed.
            ErrorString(FormatString("Path too long to list: '%.64s...' (%zu characters, at most %zu)",
                                     path.c_str(), path.size(), kMaxFilePathLength));
            ok = false;
            continue;
        }
        FileListEntry* record = list.push_back_uninit();
        if (record == nullptr)
        {
            ok = false;
            break;
        }
        *record = FileListEntry();
        std::memcpy(record->path, path.c_str(), path.size() + 1);
        struct stat info;
        if (stat(record->path, &info) == 0)
        {
            record->isDirectory = S_ISDIR(info.st_mode);
            record->modificationTime = FileTime::FromSeconds(uint64_t(info.st_mtim.tv_sec));
        }
        struct stat linkInfo;
        record->isSymbolicLink = lstat(record->path, &linkInfo) == 0 && S_ISLNK(linkInfo.st_mode);
        record->isHidden = name[0] == '.';

        if (filterFlags != 0 && IsFileListEntryFiltered(*record, filterFlags))
        {
            list.pop_back();
            continue;
        }
        if (record->isDirectory && recursive)
        {
            // Copy the path first: the nested listing may move the list's storage.
            char nested[kFilePathCapacity];
            std::memcpy(nested, record->path, sizeof(nested));
            if (!EnumerateDirectory(nested, list, true, filterFlags))
            {
                closedir(dir);
                return false;
            }
        }
    }
    closedir(dir);
    return ok;
}

// ---- Special folders ----

LabelledString LocalFileSystemPosix::GetApplicationPath()
{
    return GetLocalApplicationPath();
}

LabelledString LocalFileSystemPosix::GetApplicationFolder()
{
    return ParentPath(GetApplicationPath());
}

LabelledString LocalFileSystemPosix::GetManagedFolder()
{
    return JoinPath(GetDataFolder(), "Managed");
}

LabelledString LocalFileSystemPosix::GetDataFolder()
{
    return JoinPath(GetApplicationFolder(), "Data");
}

LabelledString LocalFileSystemPosix::GetTemporaryCacheFolder()
{
    const LabelledString userData = GetUserDataFolder();
    const LabelledString folder = JoinPath(userData, "Caches");
    if (!userData.empty())
        CreateDirectoryAtPath(folder.c_str());
    return folder;
}

LabelledString LocalFileSystemPosix::GetUserDataFolder()
{
    return GetUserConfigFolder();
}

LabelledString LocalFileSystemPosix::GetUserConfigFolder()
{
    const char* home = getenv("HOME");
    if (home == nullptr || home[0] == '\0')
        return LabelledString();
    const LabelledString folder = JoinPath(home, ".config/quarn3d");
    struct stat info;
    if (!(StatPath(folder.c_str(), info) && S_ISDIR(info.st_mode)))
    {
        ConsolePrintf("Creating user config folder: %s\n", folder.c_str());
        mkdir(folder.c_str(), 0700);
    }
    return folder;
}

LabelledString LocalFileSystemPosix::GetLastErrorText()
{
    return LabelledString();
}

bool LocalFileSystemPosix::GetPlatformFlag()
{
    return false;
}
