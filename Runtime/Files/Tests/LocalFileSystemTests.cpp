// The local-disk handler in a temporary folder: open modes, reads at the end, seeking, moves, listings,
// deletion, locks, flags and paths.
#include <gtest/gtest.h>

#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/Shell/NoBackupFlag.h"
#include "Runtime/Files/FileEntry.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/LocalFileSystemiPhone.h"
#include "Runtime/Files/Tests/TemporaryFolder.h"

namespace
{
// Each test gets a new fixture object, and with it a new folder and a new global file system, so
// no test sees another's files or entries.
class LocalFileSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Folder.IsValid());
        CreateFileSystem();
        // The pointer is borrowed from the global file system and is valid only until TearDown
        // destroys it, so a test must not use it later.
        m_Local = GetFileSystem().GetLocalFileSystem();
        ASSERT_NE(m_Local, nullptr);
    }
    void TearDown() override { DestroyFileSystem(); }

    /// An entry for `name` below the temporary folder.
    FileEntry Entry(const std::string& name) const { return FileEntry((m_Folder / name).c_str()); }

    // Rewinds, then reads pieces of 256 bytes until Read returns false. This relies on Read
    // returning true for a short last piece: a 10-byte file gives true with 10, then false with 0.
    // The entry must be open, and its position is left at the end.
    std::string ReadAll(FileEntry& entry)
    {
        std::string text;
        char buffer[256];
        uint64_t got = 0;
        m_Local->Seek(entry, 0, kSeekBegin);
        while (m_Local->Read(entry, sizeof(buffer), buffer, got))
            text.append(buffer, got);
        return text;
    }

    // As a member, the folder is destroyed after TearDown has run, so it outlasts the file system
    // that works in it.
    TemporaryFolder m_Folder;
    LocalFileSystemiPhone* m_Local = nullptr;
};

// Keeps the order of the list, so an index into the result can be used to check the order of the
// listing.
std::vector<std::string> Paths(const FileList& list)
{
    std::vector<std::string> paths;
    for (const FileListEntry& item : list)
        paths.emplace_back(item.path);
    return paths;
}
} // namespace

// The blocks for "kept" build on each other: 10 bytes are written, append makes them 12, write
// mode cuts them to 0. Reordering them changes the expected sizes.
TEST_F(LocalFileSystemTest, OpenModesCreateTruncateKeepOrAppend)
{
    FileEntry missing = Entry("missing");
    // Read mode never creates the file. The failure must leave an error code on the entry and no
    // stream behind.
    EXPECT_FALSE(m_Local->Open(missing, kFileOpenRead, 0));
    EXPECT_EQ(missing.GetError(), kFileErrorNotFound);
    EXPECT_EQ(missing.GetFile(), nullptr);

    // Read-write of a missing file creates it (retried as "w+b").
    FileEntry created = Entry("created");
    ASSERT_TRUE(m_Local->Open(created, kFileOpenReadWrite, 0));
    EXPECT_EQ(created.GetHandler(), m_Local);
    EXPECT_EQ(created.GetAccessHandler(), m_Local);
    EXPECT_TRUE(m_Local->Close(created));
    EXPECT_EQ(TemporaryFolder::ReadFile(m_Folder / "created"), "");

    // Read-write of an existing file keeps its contents.
    m_Folder.WriteFile("kept", "0123456789");
    FileEntry kept = Entry("kept");
    ASSERT_TRUE(m_Local->Open(kept, kFileOpenReadWrite, 0));
    EXPECT_EQ(ReadAll(kept), "0123456789");
    EXPECT_TRUE(m_Local->Close(kept));

    // Append positions at the end right after opening.
    FileEntry appended = Entry("kept");
    ASSERT_TRUE(m_Local->Open(appended, kFileOpenAppend, 0));
    // Checked before the first write, so a position that only moves to the end when something is
    // written would fail here.
    EXPECT_EQ(m_Local->Position(appended), 10u);
    uint64_t written = 0;
    EXPECT_TRUE(m_Local->Write(appended, 2, "AB", written));
    EXPECT_EQ(written, 2u);
    EXPECT_TRUE(m_Local->Close(appended));
    // Read back only after Close, when buffered bytes are sure to have reached the file.
    EXPECT_EQ(TemporaryFolder::ReadFile(m_Folder / "kept"), "0123456789AB");

    // Write truncates.
    FileEntry truncated = Entry("kept");
    ASSERT_TRUE(m_Local->Open(truncated, kFileOpenWrite, 0));
    // The 12 old bytes are already gone while the stream is open and before anything is written.
    EXPECT_EQ(m_Local->Size(truncated), 0u);
    EXPECT_TRUE(m_Local->Close(truncated));

    // An unknown mode fails with the generic error and opens nothing.
    FileEntry unknown = Entry("kept");
    // The file exists, so the failure can only come from the mode and not from a missing path.
    EXPECT_FALSE(m_Local->Open(unknown, 4, 0));
    EXPECT_EQ(unknown.GetError(), kFileErrorFailed);
    EXPECT_EQ(unknown.GetFile(), nullptr);

    // Operations on an entry that holds no stream.
    uint64_t count = 99;
    char byte;
    EXPECT_FALSE(m_Local->Read(unknown, 1, &byte, count));
    EXPECT_EQ(count, 0u);
    EXPECT_FALSE(m_Local->Seek(unknown, 0, kSeekBegin));
    EXPECT_EQ(m_Local->Position(unknown), 0u);
    // Closing an entry that holds no stream counts as success, so callers need not track whether
    // an open worked.
    EXPECT_TRUE(m_Local->Close(unknown));
}

TEST_F(LocalFileSystemTest, ReadsNearTheEndAndSeeksFromEveryOrigin)
{
    m_Folder.WriteFile("data", std::string("abcdefghijklmnopqrstuvwxyz"));
    FileEntry entry = Entry("data");
    ASSERT_TRUE(m_Local->Open(entry, kFileOpenRead, 0));
    EXPECT_EQ(m_Local->Size(entry), 26u);

    // 100 bytes asked with 10 left: true and 10; the next read: false, 0 and no error.
    char buffer[100];
    uint64_t got = 0;
    ASSERT_TRUE(m_Local->Seek(entry, 16, kSeekBegin));
    EXPECT_TRUE(m_Local->Read(entry, sizeof(buffer), buffer, got));
    EXPECT_EQ(got, 10u);
    EXPECT_EQ(std::string(buffer, 10), "qrstuvwxyz");
    EXPECT_FALSE(m_Local->Read(entry, sizeof(buffer), buffer, got));
    EXPECT_EQ(got, 0u);
    // Reaching the end is not an error. Callers tell it from a real failure by looking at the
    // entry's error after Read returned false.
    EXPECT_EQ(entry.GetError(), kFileErrorNone);

    // One seek check: go to `start`, seek by `offset` from `origin`, and expect the absolute
    // position `expected`.
    struct Case
    {
        int64_t start;
        int64_t offset;
        int origin;
        uint64_t expected;
    };
    // The file has 26 bytes, so -4 from the end gives 22. The cases with an unknown origin start
    // at 10 and not at 0: counting from the start gives 6, while counting from the current
    // position would give 16.
    const Case cases[] = {
        {0, -4, kSeekEnd, 22},    // end plus offset
        {0, 0, kSeekEnd, 26},     {10, 5, kSeekCurrent, 15}, {10, -3, kSeekCurrent, 7},
        {10, 4, kSeekBegin, 4},   {10, 6, 0, 6}, // an unknown origin counts from the start
        {10, 6, 7, 6},
    };
    for (const Case& c : cases)
    {
        // Puts the stream at a known place first, so that no case depends on where the one before
        // it ended.
        ASSERT_TRUE(m_Local->Seek(entry, c.start, kSeekBegin));
        EXPECT_TRUE(m_Local->Seek(entry, c.offset, c.origin)) << c.offset << " from " << c.origin;
        EXPECT_EQ(m_Local->Position(entry), c.expected) << c.offset << " from " << c.origin;
    }
    // A target before the start of the file is refused, not clamped to 0.
    EXPECT_FALSE(m_Local->Seek(entry, -100, kSeekBegin));

    // ReadAt reads from the start whatever the position; past the end it reads nothing.
    ASSERT_TRUE(m_Local->ReadAt(entry, 3, 4, buffer, got));
    EXPECT_EQ(std::string(buffer, got), "defg");
    // ReadAt moves the position shared with Read: 3 plus the 4 bytes read gives 7. Code that mixes
    // both calls must seek again.
    EXPECT_EQ(m_Local->Position(entry), 7u);
    // Offset 26 is exactly the size. Unlike Read at the end, which returns false, ReadAt reports
    // success with a count of 0.
    EXPECT_TRUE(m_Local->ReadAt(entry, 26, 4, buffer, got));
    EXPECT_EQ(got, 0u);
    // A position the stream cannot reach fails instead of reading wherever the stream stands.
    EXPECT_FALSE(m_Local->ReadAt(entry, UINT64_MAX, 4, buffer, got));
    EXPECT_EQ(got, 0u);
    EXPECT_NE(entry.GetError(), kFileErrorNone);
    EXPECT_TRUE(m_Local->Close(entry));
    // Close also clears the stream pointer, so the entry cannot be used with a stream that is
    // already closed.
    EXPECT_EQ(entry.GetFile(), nullptr);
}

TEST_F(LocalFileSystemTest, WritesAtPositionsAndResizesByPath)
{
    FileEntry entry = Entry("out");
    ASSERT_TRUE(m_Local->Open(entry, kFileOpenReadWrite, 0));
    uint64_t written = 0;
    ASSERT_TRUE(m_Local->Write(entry, 6, "abcdef", written));
    // Position 2 and count 2 replace "cd", which turns "abcdef" into "abXYef" without changing the
    // length.
    ASSERT_TRUE(m_Local->WriteAt(entry, 2, 2, "XY", written));
    EXPECT_EQ(written, 2u);
    EXPECT_EQ(m_Local->Size(entry), 6u); // buffered writes count
    // ReadAll seeks before it reads. A C update stream needs such a positioning call between
    // writing and reading.
    EXPECT_EQ(ReadAll(entry), "abXYef");

    // Shrinks the file while its stream is still open. Both the size seen through the entry and
    // the contents after Close must show the cut, so no buffered bytes may come back behind "abX".
    EXPECT_TRUE(m_Local->SetSize(entry, 3));
    EXPECT_EQ(m_Local->Size(entry), 3u);
    EXPECT_TRUE(m_Local->Close(entry));
    EXPECT_EQ(TemporaryFolder::ReadFile(m_Folder / "out"), "abX");

    // SetSize works on a path that is not open; a missing path fails.
    FileEntry closed = Entry("out");
    // Grows the file from 3 to 5 bytes using nothing but the path in the entry.
    EXPECT_TRUE(m_Local->SetSize(closed, 5));
    EXPECT_EQ(m_Local->Size(closed), 5u);
    FileEntry missing = Entry("nothing");
    EXPECT_FALSE(m_Local->SetSize(missing, 1));
    // A missing file has size 0, so the size alone does not tell it from an empty one.
    EXPECT_EQ(m_Local->Size(missing), 0u);

    // Writing to a stream opened read-only fails with the stream's error.
    FileEntry readOnly = Entry("out");
    ASSERT_TRUE(m_Local->Open(readOnly, kFileOpenRead, 0));
    // The failure must show in the write call itself, not first when the stream is closed.
    EXPECT_FALSE(m_Local->Write(readOnly, 1, "z", written));
    EXPECT_NE(readOnly.GetError(), kFileErrorNone);
    EXPECT_TRUE(m_Local->Close(readOnly));
}

TEST_F(LocalFileSystemTest, MoveReportsMissingSourceAndCrossDevice)
{
    m_Folder.WriteFile("a", "moved");
    FileEntry source = Entry("a");
    FileEntry destination = Entry("b");
    EXPECT_TRUE(m_Local->Move(source, destination));
    EXPECT_EQ(source.GetError(), kFileErrorNone);
    EXPECT_EQ(TemporaryFolder::ReadFile(m_Folder / "b"), "moved");

    // The first move took "a" away, so the same name now serves as a missing source.
    FileEntry gone = Entry("a");
    EXPECT_FALSE(m_Local->Move(gone, destination));
    // Move puts its error on the source entry, which is where callers have to look.
    EXPECT_EQ(gone.GetError(), kFileErrorNotFound);

    struct stat here, shm;
    // A rename cannot cross file systems, so this part needs two different device numbers. Where
    // there is only one device it is skipped, after the checks above have already run.
    if (stat(m_Folder.Path().c_str(), &here) != 0 || stat("/dev/shm", &shm) != 0 || here.st_dev == shm.st_dev)
        GTEST_SKIP() << "no second device to move across";
    // This path lies outside the temporary folder. The process id keeps test runs at the same time
    // from meeting there.
    const std::string remote = "/dev/shm/quarn-move-" + std::to_string(getpid());
    FileEntry from = Entry("b");
    FileEntry to(remote.c_str());
    EXPECT_FALSE(m_Local->Move(from, to));
    EXPECT_EQ(from.GetError(), kFileErrorCrossDevice);
    // The contents are still at the source: a failed move across devices must not lose the file.
    // Copying instead is left to the caller.
    EXPECT_EQ(TemporaryFolder::ReadFile(m_Folder / "b"), "moved");
    // The folder's own cleanup does not cover this path, so a file left by a move that
    // unexpectedly worked is removed here.
    unlink(remote.c_str());
}

TEST_F(LocalFileSystemTest, EnumerateWalksDepthFirstAndFilters)
{
    ASSERT_EQ(mkdir((m_Folder / "d").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((m_Folder / "d/sub").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((m_Folder / "d/.hidden").c_str(), 0755), 0);
    m_Folder.WriteFile("d/f.txt", "x");
    m_Folder.WriteFile("d/sub/g", "y");
    m_Folder.WriteFile("d/.hidden/h", "z");
    // The target is relative to the link's own folder, so "d/link" leads to "d/sub" and "g" is
    // reachable by two paths.
    ASSERT_EQ(symlink("sub", (m_Folder / "d/link").c_str()), 0);

    FileEntry dir = Entry("d");
    FileList all;
    ASSERT_TRUE(m_Local->Enumerate(dir, all, true, 0));
    const std::vector<std::string> paths = Paths(all);
    // Returns -1 for a path that was not listed, which the check for 0 or more below turns into a
    // failure.
    auto indexOf = [&](const std::string& name) {
        for (size_t i = 0; i < paths.size(); ++i)
            if (paths[i] == m_Folder / name)
                return int(i);
        return -1;
    };
    for (const char* name : {"d/f.txt", "d/sub", "d/sub/g", "d/.hidden", "d/.hidden/h", "d/link", "d/link/g"})
        EXPECT_GE(indexOf(name), 0) << name;
    // The count catches what the name checks cannot: duplicates, the folder "d" itself, or the "."
    // and ".." entries.
    EXPECT_EQ(paths.size(), 7u);
    // Only a parent and its child are compared. The order among siblings comes from the directory
    // and is not fixed.
    EXPECT_LT(indexOf("d/sub"), indexOf("d/sub/g"));
    EXPECT_LT(indexOf("d/.hidden"), indexOf("d/.hidden/h"));
    EXPECT_LT(indexOf("d/link"), indexOf("d/link/g"));
    for (const FileListEntry& item : all)
    {
        const std::string name = item.path;
        // The link counts as a directory and as a symbolic link at once, because the directory
        // flag describes its target.
        EXPECT_EQ(item.isDirectory, name.ends_with("sub") || name.ends_with(".hidden") || name.ends_with("link"))
            << name;
        EXPECT_EQ(item.isSymbolicLink, name.ends_with("link")) << name;
        // Hidden refers to the entry's own name: "h" inside ".hidden" is not marked.
        EXPECT_EQ(item.isHidden, name.ends_with(".hidden")) << name;
        EXPECT_FALSE(item.modificationTime.IsZero()) << name;
    }

    // Hidden directories dropped: not entered either. Files dropped: only directories remain.
    FileList noHiddenDirs;
    ASSERT_TRUE(m_Local->Enumerate(dir, noHiddenDirs, true, kFileListSkipHiddenDirectories));
    // Of the 7 entries, ".hidden" and the file "h" in it are gone, which leaves 5.
    EXPECT_EQ(noHiddenDirs.size(), 5u);
    for (const std::string& p : Paths(noHiddenDirs))
        EXPECT_EQ(p.find(".hidden"), std::string::npos) << p;

    FileList dirsOnly;
    ASSERT_TRUE(m_Local->Enumerate(dir, dirsOnly, true, 0x0A));
    // The hidden directory is still counted, so dropping files does not by itself drop hidden
    // directories.
    EXPECT_EQ(dirsOnly.size(), 3u); // sub, .hidden, link
    for (const FileListEntry& item : dirsOnly)
        EXPECT_TRUE(item.isDirectory) << item.path;

    // A trailing '/' is not doubled; a missing directory fails.
    FileEntry slashed((m_Folder.Path() + "/d/sub/").c_str());
    // Without recursion only the direct child is listed, here exactly one file, so its path can be
    // compared as a whole.
    FileList one;
    ASSERT_TRUE(m_Local->Enumerate(slashed, one, false, 0));
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(std::string(one[0].path), m_Folder / "d/sub/g");
    FileEntry missing = Entry("none");
    EXPECT_FALSE(m_Local->Enumerate(missing, one, false, 0));
}

TEST_F(LocalFileSystemTest, EnumerateRefusesPathsTooLongForAnEntry)
{
    // Nest folders until a child's full path no longer fits: it must be left out, not cut.
    std::string deep = m_Folder.Path();
    const std::string part(200, 'p');
    // Adds 201 characters a round and stops with more than 20 to spare, so "/ok" still fits. At
    // most 221 are then left, which keeps the single name that fills the rest below the usual
    // limit of 255.
    while (deep.size() + 1 + part.size() < kMaxFilePathLength - 20)
    {
        deep += "/" + part;
        ASSERT_EQ(mkdir(deep.c_str(), 0755), 0) << strerror(errno);
    }
    const std::string fits = deep + "/ok";
    // The folder, one slash and (limit minus folder length) characters make a path exactly one
    // character over the limit, whatever the length of the temporary folder's path.
    const std::string tooLong = deep + "/" + std::string(kMaxFilePathLength - deep.size(), 'x');
    ASSERT_GT(tooLong.size(), kMaxFilePathLength);
    // WriteFile takes names relative to the folder, so the folder's path and the slash after it
    // are cut off.
    m_Folder.WriteFile(fits.substr(m_Folder.Path().size() + 1), "1");
    m_Folder.WriteFile(tooLong.substr(m_Folder.Path().size() + 1), "2");

    FileEntry root = Entry("");
    FileList list;
    // Leaving out an entry makes the whole call return false, yet the list still holds what did
    // fit. Callers must not take false to mean an empty list.
    EXPECT_FALSE(m_Local->Enumerate(root, list, true, 0));
    bool sawFit = false;
    for (const FileListEntry& item : list)
    {
        const std::string path = item.path;
        // A path that was cut to fit would name a file that does not exist, which access reveals.
        EXPECT_EQ(access(path.c_str(), F_OK), 0) << "listed a path that does not exist: " << path;
        sawFit = sawFit || path == fits;
    }
    // Without this check the loop above would also pass on an empty list.
    EXPECT_TRUE(sawFit);
}

TEST_F(LocalFileSystemTest, DeleteHonoursRecursionAndLeavesLinkedDirectories)
{
    ASSERT_EQ(mkdir((m_Folder / "tree").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((m_Folder / "tree/inner").c_str(), 0755), 0);
    m_Folder.WriteFile("tree/inner/file", "x");
    m_Folder.WriteFile("tree/top", "y");

    FileEntry tree = Entry("tree");
    // Without recursion, a folder that is not empty is refused before anything in it is touched,
    // down to the nested file.
    EXPECT_FALSE(m_Local->Delete(tree, false));
    EXPECT_EQ(TemporaryFolder::ReadFile(m_Folder / "tree/inner/file"), "x");

    // A link to a directory: the link goes, the target and its contents stay.
    ASSERT_EQ(symlink((m_Folder / "tree").c_str(), (m_Folder / "link").c_str()), 0);
    FileEntry link = Entry("link");
    EXPECT_TRUE(m_Local->IsSymbolicLink(link));
    // Recursion is asked for on purpose: a delete that followed the link would empty "tree" here.
    EXPECT_TRUE(m_Local->Delete(link, true));
    struct stat info;
    // lstat looks at the link itself. stat would follow it and answer for the target instead.
    EXPECT_NE(lstat((m_Folder / "link").c_str(), &info), 0);
    EXPECT_EQ(TemporaryFolder::ReadFile(m_Folder / "tree/top"), "y");

    EXPECT_TRUE(m_Local->Delete(tree, true));
    EXPECT_NE(access((m_Folder / "tree").c_str(), F_OK), 0);

    FileEntry file = Entry("plain");
    EXPECT_TRUE(m_Local->CreateFile(file));
    EXPECT_TRUE(m_Local->Exists(file));
    EXPECT_FALSE(m_Local->IsDirectory(file));
    EXPECT_TRUE(m_Local->Delete(file, false));
    EXPECT_FALSE(m_Local->Exists(file));
    // Deleting what is already gone is a failure, not a silent success.
    EXPECT_FALSE(m_Local->Delete(file, false));
}

TEST_F(LocalFileSystemTest, LocksAreSeenByIsLocked)
{
    const std::string path = m_Folder.WriteFile("locked", "data");
    FileEntry entry = Entry("locked");
    EXPECT_FALSE(m_Local->IsLocked(entry));

    // flock belongs to the open file description, so a second open in the same process conflicts
    // just as another process would. One thread is therefore enough for this test.
    const int other = open(path.c_str(), O_RDONLY);
    ASSERT_GE(other, 0);
    ASSERT_EQ(flock(other, LOCK_EX), 0);
    EXPECT_TRUE(m_Local->IsLocked(entry));
    // A directory is locked when something in it is.
    FileEntry folder((m_Folder.Path()).c_str());
    EXPECT_TRUE(m_Local->IsLocked(folder));
    // Our own exclusive lock cannot be taken while the other descriptor holds one.
    FileEntry locker = Entry("locked");
    // Lock has to give up at once: this same thread releases the other lock further down, so
    // waiting here would never end. The stream opened for the attempt must not stay on the entry.
    EXPECT_FALSE(m_Local->Lock(locker, kFileLockExclusive));
    EXPECT_EQ(locker.GetFile(), nullptr);
    flock(other, LOCK_UN);
    close(other);
    EXPECT_FALSE(m_Local->IsLocked(entry));

    // Lock opens and keeps the stream; unlock releases and closes it.
    ASSERT_TRUE(m_Local->Lock(locker, kFileLockExclusive));
    EXPECT_NE(locker.GetFile(), nullptr);
    // Asked through `entry`, which does not hold the lock itself, so the answer comes from the
    // file and not from the state of `locker`.
    EXPECT_TRUE(m_Local->IsLocked(entry));
    EXPECT_TRUE(m_Local->Lock(locker, kFileLockUnlock));
    EXPECT_EQ(locker.GetFile(), nullptr);
    EXPECT_FALSE(m_Local->IsLocked(entry));
    EXPECT_FALSE(m_Local->Lock(locker, kFileLockUnlock)); // nothing held

    FileEntry missing = Entry("missing");
    EXPECT_FALSE(m_Local->IsLocked(missing));

    // Root ignores permission bits and could still read the file, so the check makes sense only
    // for other users.
    if (geteuid() != 0)
    {
        ASSERT_EQ(chmod(path.c_str(), 0), 0);
        EXPECT_TRUE(m_Local->IsLocked(entry)); // cannot be read: counts as locked
        chmod(path.c_str(), 0644);
    }
}

TEST_F(LocalFileSystemTest, BackupFlagsGoThroughTheShell)
{
    const std::string path = m_Folder.WriteFile("cache", "c");
    FileEntry entry = Entry("cache");
    char value = 0;
    // Bit 0x2 alone touches nothing.
    EXPECT_TRUE(m_Local->SetFlags(entry, 0x2, 0x2));
    // A negative result means that the attribute is not there.
    EXPECT_LT(getxattr(path.c_str(), kNoBackupAttributeName, &value, 1), 0);
    // Removing an attribute the path does not have fails.
    EXPECT_FALSE(m_Local->SetFlags(entry, 0x1, 0));

    // The second argument picks the bits and the third gives their new values. This call is the
    // first that needs the attribute to be stored, so it also finds out whether the file system
    // can do that.
    if (!m_Local->SetFlags(entry, 0x1 | 0x2, 0x1 | 0x2))
        GTEST_SKIP() << "the temporary folder's file system takes no user attributes";
    EXPECT_EQ(getxattr(path.c_str(), kNoBackupAttributeName, &value, 1), 1);
    // The attribute was set through 0x1 and is removed through 0x8: both bits stand for the same
    // single attribute.
    EXPECT_TRUE(m_Local->SetFlags(entry, 0x8, 0)); // either bit clears it
    EXPECT_LT(getxattr(path.c_str(), kNoBackupAttributeName, &value, 1), 0);
    EXPECT_TRUE(m_Local->SetFlags(entry, 0x8, 0x8));
    EXPECT_EQ(getxattr(path.c_str(), kNoBackupAttributeName, &value, 1), 1);

    // The plain platform handler changes nothing and succeeds.
    LocalFileSystemPosix posix;
    EXPECT_TRUE(posix.SetFlags(entry, 0x1, 0));
}

TEST_F(LocalFileSystemTest, PathsBecomeAbsoluteAndSplit)
{
    // HOME belongs to the whole process, so it has to be set before the handler expands "~" for
    // the first time.
    setenv("HOME", "/home/tester", 1);
    LocalFileSystemPosix handler; // fresh: the home folder is cached at first use
    // Relative paths are joined to the current directory of the global file system, so this also
    // affects a handler created on the stack.
    GetFileSystem().SetCurrentDirectory("/d");
    EXPECT_EQ(handler.ToAbsolutePath("~"), "/home/tester");
    EXPECT_EQ(handler.ToAbsolutePath("~/x"), "/home/tester/x");
    EXPECT_EQ(handler.ToAbsolutePath("a/b"), "/d/a/b");
    EXPECT_EQ(handler.ToAbsolutePath("/abs/p"), "/abs/p");
    setenv("HOME", "/elsewhere", 1);
    EXPECT_EQ(handler.ToAbsolutePath("~/y"), "/home/tester/y"); // never refreshed
    EXPECT_TRUE(handler.IsAbsolutePath("/x"));
    EXPECT_FALSE(handler.IsAbsolutePath("x"));
    EXPECT_FALSE(handler.IsAbsolutePath(nullptr));
    // HandlesPath accepts a path with a prefix too, although this handler does nothing special
    // with one.
    EXPECT_TRUE(handler.HandlesPath("mem:/anything"));
    EXPECT_STREQ(handler.GetName(), "Local");

    struct ParentCase
    {
        const char* path;
        bool ok;
        const char* parent;
    };
    // Backslashes count as separators and come back as '/'. Trailing slashes are dropped first:
    // "a/b//" becomes "a/b", whose parent is "a". "/x" succeeds with an empty parent, while "abc"
    // has no separator and fails.
    const ParentCase parents[] = {
        {"a/b/c", true, "a/b"}, {"a\\b\\c", true, "a/b"}, {"a/b//", true, "a"},
        {"/x", true, ""},       {"abc", false, "unchanged"},
    };
    for (const ParentCase& c : parents)
    {
        // Preset with a marker to show that a failing call leaves the output as it was.
        LabelledString parent("unchanged");
        EXPECT_EQ(handler.GetParentPath(c.path, parent), c.ok) << c.path;
        EXPECT_EQ(parent, c.parent) << c.path;
    }
    EXPECT_STREQ(handler.GetLastComponent("a/b/c"), "c");
    EXPECT_STREQ(handler.GetLastComponent("a\\b"), "b");
    EXPECT_STREQ(handler.GetLastComponent("plain"), "plain");
}

TEST_F(LocalFileSystemTest, CopiesLargeFilesAndResolvesLinks)
{
    std::string contents(200000, '\0');
    // i * 7 alone repeats every 256 bytes, so swapped or repeated blocks of 64 KiB would go
    // unnoticed. The second term sets them apart: byte 0 is 0, byte 65536 is 1.
    for (size_t i = 0; i < contents.size(); ++i)
        contents[i] = char(i * 7 + i / 65536);
    m_Folder.WriteFile("big", contents);
    FileEntry source = Entry("big");
    FileEntry destination = Entry("copy");
    ASSERT_TRUE(m_Local->Copy(source, destination));
    // Compared inside EXPECT_TRUE so that a failure does not print 200000 bytes.
    EXPECT_TRUE(TemporaryFolder::ReadFile(m_Folder / "copy") == contents);

    m_Folder.WriteFile("empty", "");
    FileEntry empty = Entry("empty");
    FileEntry emptyCopy = Entry("emptycopy");
    // There is no byte to copy, but the destination file must still be created.
    EXPECT_TRUE(m_Local->Copy(empty, emptyCopy));
    EXPECT_EQ(TemporaryFolder::ReadFile(m_Folder / "emptycopy"), "");
    FileEntry missing = Entry("missing");
    EXPECT_FALSE(m_Local->Copy(missing, emptyCopy));

    // A relative link target stays relative; a path that is no link resolves to itself.
    ASSERT_EQ(symlink("big", (m_Folder / "rel").c_str()), 0);
    FileEntry link = Entry("rel");
    FileEntry target;
    ASSERT_TRUE(m_Local->ResolveSymbolicLink(link, target));
    // The result is the text stored in the link. A caller that wants to open it must join it to
    // the link's folder first.
    EXPECT_STREQ(target.GetPath(), "big");
    ASSERT_TRUE(m_Local->ResolveSymbolicLink(source, target));
    EXPECT_STREQ(target.GetPath(), source.GetPath());

    EXPECT_FALSE(m_Local->CanAccess(source, 0x1));
    // Mode 0 amounts to a check for existence: it succeeds for "big" and fails for the missing
    // file below.
    EXPECT_TRUE(m_Local->CanAccess(source, 0));
    EXPECT_FALSE(m_Local->CanAccess(missing, 0));
    EXPECT_FALSE(m_Local->GetModificationTime(source).IsZero());
    // A zero time is how a missing file shows, as there is no separate error result.
    EXPECT_TRUE(m_Local->GetModificationTime(missing).IsZero());
}

TEST_F(LocalFileSystemTest, UserConfigFolderLivesBelowHome)
{
    ASSERT_EQ(mkdir((m_Folder / ".config").c_str(), 0755), 0);
    // Set before the handler exists, so whatever it looks up or caches comes from the temporary
    // folder and not from the real home.
    setenv("HOME", m_Folder.Path().c_str(), 1);
    LocalFileSystemPosix handler;
    const LabelledString config = handler.GetUserConfigFolder();
    EXPECT_EQ(config, (m_Folder / ".config/quarn3d").c_str());
    struct stat info;
    ASSERT_EQ(stat(config.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // Only the owner may enter the folder that the call has just created.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(handler.GetUserDataFolder(), config);
    EXPECT_EQ(handler.GetTemporaryCacheFolder(), (m_Folder / ".config/quarn3d/Caches").c_str());
    // Asking for the cache folder also creates it.
    EXPECT_EQ(stat((m_Folder / ".config/quarn3d/Caches").c_str(), &info), 0);

    setenv("HOME", "", 1);
    // The same handler now answers differently, so this folder follows HOME at each call, unlike
    // "~", which keeps its first value.
    EXPECT_EQ(handler.GetUserConfigFolder(), "");
    EXPECT_EQ(handler.GetTemporaryCacheFolder(), "Caches");
    EXPECT_EQ(handler.GetLastErrorText(), "");
    EXPECT_FALSE(handler.GetPlatformFlag());
    EXPECT_EQ(handler.GetDataFolder(), "Data"); // the application path is never set
}
