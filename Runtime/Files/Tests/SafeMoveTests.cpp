/*
 * Checks moving and copying of files and directory trees between the local disk, the "mem:"
 * handler and a second memory handler that fails on request. A move within one device is a rename;
 * otherwise the data is copied and the source deleted, and the tests look at what remains on both
 * sides when one of those steps fails. The error left on the source entry tells which way was
 * taken. Logged errors are captured by a hook, so a test can also tell a quiet failure from a
 * reported one.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileEntry.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Files/LocalFileSystemiPhone.h"
#include "Runtime/Files/MemoryFileSystem.h"
#include "Runtime/Files/SafeMove.h"
#include "Runtime/Files/Tests/TemporaryFolder.h"

namespace
{
/// A memory file system under "flaky:" that can be told to fail the steps a move goes through.
class FlakyFileSystem : public MemoryFileSystem
{
public:
    // Having its own prefix makes this a different handler from "mem:", so a move between the two
    // has to cross handlers although both keep their files in memory.
    FlakyFileSystem() : MemoryFileSystem("flaky:/") {}

    std::string failWritesTo; ///< opening a path ending in this for writing fails
    bool failDeletes = false;
    bool directoryMovesUnsupported = false;
    // Counts calls to Move, refused ones included, so a test can tell whether a rename was tried
    // on this handler.
    int moves = 0;

    bool Open(FileEntry& entry, int mode, uint32_t flags) override
    {
        const std::string path = entry.GetPath();
        // Reading is let through, so a test can still inspect a path whose writes fail. The length
        // is checked before the subtraction, which would wrap for a shorter path. The match is on
        // the end of the path: "/dst" hits "flaky:/dst" but not its backup "flaky:/dst.bak".
        if (mode != kFileOpenRead && !failWritesTo.empty() && path.size() >= failWritesTo.size() &&
            path.compare(path.size() - failWritesTo.size(), failWritesTo.size(), failWritesTo) == 0)
            return false;
        return MemoryFileSystem::Open(entry, mode, flags);
    }
    bool Delete(FileEntry& entry, bool recursive) override
    {
        return !failDeletes && MemoryFileSystem::Delete(entry, recursive);
    }
    bool Move(FileEntry& source, FileEntry& destination) override
    {
        ++moves;
        // The refusal comes with an explicit error on the source entry, and the base class is not
        // asked. Moves of plain files still go through.
        if (directoryMovesUnsupported && IsDirectory(source))
        {
            source.SetError(kFileErrorNotSupported);
            return false;
        }
        return MemoryFileSystem::Move(source, destination);
    }
};

// A global because the log hook is a plain function that gets no pointer to the fixture. SetUp
// clears it, so messages do not carry over from one test to the next.
std::vector<std::string> g_SafeMoveErrors;
void SafeMoveCaptureLog(const char* message, std::string&, std::string&, int32_t, std::string&, int32_t&, int32_t mode, int32_t)
{
    if ((mode & kLogModeError) != 0)
        g_SafeMoveErrors.push_back(message);
}

class SafeMoveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Folder.IsValid());
        CreateFileSystem();
        GetFileSystem().GetMemoryFileSystem();
        // Mounting needs the file system created above. The handler is a member of the fixture, so
        // the file system holds a pointer to an object it did not create.
        GetFileSystem().MountHandler(&m_Flaky);
        g_SafeMoveErrors.clear();
        SetLogPreprocessHook(SafeMoveCaptureLog);
    }
    void TearDown() override
    {
        SetLogPreprocessHook(nullptr);
        // The handler is unmounted while the file system still exists; after DestroyFileSystem
        // there would be nothing to unmount it from.
        GetFileSystem().UnmountHandler(&m_Flaky);
        DestroyFileSystem();
    }

    static void Write(const std::string& path, const std::string& text)
    {
        FileAccessor file;
        ASSERT_TRUE(file.Open(path.c_str(), kFileOpenWrite));
        uint64_t written = 0;
        // An empty file needs no write, since opening for writing already creates it.
        if (!text.empty())
        {
            ASSERT_TRUE(file.Write(text.size(), text.data(), written));
        }
        ASSERT_TRUE(file.Close());
    }
    static std::string Read(const std::string& path)
    {
        FileAccessor file;
        if (!file.Open(path.c_str(), kFileOpenRead))
            return "<missing>";
        std::string text(size_t(file.Size()), '\0');
        uint64_t got = 0;
        file.Read(text.size(), text.data(), got);
        text.resize(size_t(got));
        return text;
    }
    static bool Exists(const std::string& path) { return FileEntry(path.c_str()).Exists(); }

    TemporaryFolder m_Folder;
    FlakyFileSystem m_Flaky;
};
} // namespace

TEST_F(SafeMoveTest, SameDeviceIsOneRename)
{
    const std::string from = m_Folder.WriteFile("a", "local");
    const std::string to = m_Folder / "b";
    FileEntry source(from.c_str()), destination(to.c_str());
    ASSERT_TRUE(MoveEntry(source, destination, kSafeMoveKeepBackup));
    // No error on the source shows that the rename itself worked; a move that falls back to
    // copying leaves the cross-device error there, even on success.
    EXPECT_EQ(source.GetError(), kFileErrorNone);
    EXPECT_EQ(TemporaryFolder::ReadFile(to), "local");
    EXPECT_FALSE(Exists(from));
    EXPECT_FALSE(Exists(to + ".bak"));
}

TEST_F(SafeMoveTest, LocalFileIntoMemoryIsCopiedInChunksAndTheSourceDeleted)
{
    std::string big(200000, '\0');
    // The pattern repeats after 23 bytes, which divides no power of two. Chunks of such a size
    // that were swapped, repeated or dropped would therefore not line up with the expected text.
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = char('a' + i % 23);
    const std::string from = m_Folder.WriteFile("big", big);
    FileEntry source(from.c_str()), destination("mem:/big");
    ASSERT_TRUE(MoveEntry(source, destination, 0));
    // The move succeeded, yet the error of the first attempt stays on the source entry. Callers
    // must judge by the return value, not by this error.
    EXPECT_EQ(source.GetError(), kFileErrorCrossDevice);
    EXPECT_EQ(Read("mem:/big"), big);
    EXPECT_FALSE(Exists(from));
}

TEST_F(SafeMoveTest, DirectoryTreeMovesAcrossHandlersWithoutLeftovers)
{
    // The tree has a nested directory and an empty file, so both recursion and a copy without data
    // are covered.
    ASSERT_EQ(mkdir((m_Folder / "d").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((m_Folder / "d/sub").c_str(), 0755), 0);
    m_Folder.WriteFile("d/one", "1");
    m_Folder.WriteFile("d/sub/two", "22");
    m_Folder.WriteFile("d/empty", "");
    const std::string from = m_Folder / "d";
    FileEntry source(from.c_str()), destination("mem:/d");
    ASSERT_TRUE(MoveEntry(source, destination, 0));
    EXPECT_EQ(Read("mem:/d/one"), "1");
    EXPECT_EQ(Read("mem:/d/sub/two"), "22");
    EXPECT_TRUE(Exists("mem:/d/empty"));
    EXPECT_EQ(Read("mem:/d/empty"), "");
    EXPECT_FALSE(Exists(from));
    // Neither the source nor a ".tmp" name beside it may remain after a successful move.
    EXPECT_FALSE(Exists(from + ".tmp"));
    EXPECT_TRUE(g_SafeMoveErrors.empty());
}

TEST_F(SafeMoveTest, BackupOfAnExistingDestinationIsDroppedOnSuccessAndRestoredOnFailure)
{
    Write("mem:/new", "new bytes");
    Write("flaky:/dst", "old bytes");
    FileEntry source("mem:/new"), destination("flaky:/dst");
    ASSERT_TRUE(MoveEntry(source, destination, kSafeMoveKeepBackup));
    EXPECT_EQ(Read("flaky:/dst"), "new bytes");
    EXPECT_FALSE(Exists("flaky:/dst.bak"));
    EXPECT_FALSE(Exists("mem:/new"));

    Write("mem:/new", "newer");
    // Makes the copy fail once the old file has been set aside. The backup's name does not end in
    // "/dst", so putting it back is not hit by this switch.
    m_Flaky.failWritesTo = "/dst";
    FileEntry again("mem:/new"), target("flaky:/dst");
    EXPECT_FALSE(MoveEntry(again, target, kSafeMoveKeepBackup));
    EXPECT_EQ(Read("flaky:/dst"), "new bytes"); // the backup was put back
    EXPECT_FALSE(Exists("flaky:/dst.bak"));
    EXPECT_EQ(Read("mem:/new"), "newer");
    EXPECT_TRUE(g_SafeMoveErrors.empty());

    // Without an existing destination no backup is made; with flag 0x1 the destination is deleted instead.
    m_Flaky.failWritesTo.clear();
    // Restarts the count after the backups above. Zero moves then means that no existing file was
    // renamed out of the way.
    m_Flaky.moves = 0;
    FileEntry third("mem:/new"), missing("flaky:/other");
    ASSERT_TRUE(MoveEntry(third, missing, kSafeMoveKeepBackup));
    EXPECT_EQ(m_Flaky.moves, 0);
    Write("mem:/new", "x");
    FileEntry fourth("mem:/new"), replaced("flaky:/other");
    // With both flags given, deleting wins over keeping a backup: the old file is removed and no
    // rename is made.
    ASSERT_TRUE(MoveEntry(fourth, replaced, kSafeMoveKeepBackup | kSafeMoveDeleteDestination));
    EXPECT_EQ(m_Flaky.moves, 0);
    EXPECT_EQ(Read("flaky:/other"), "x");
}

TEST_F(SafeMoveTest, UndeletableSourceDirectoryIsRebuiltAndBothTreesRemain)
{
    FileEntry("flaky:/tree").CreateDirectory();
    Write("flaky:/tree/f", "data");
    // Deletes fail and directories cannot be renamed, so the copy arrives in "mem:" but the source
    // cannot be taken away. The move reports false although the destination is complete, and the
    // source must still hold its data.
    m_Flaky.failDeletes = true;
    m_Flaky.directoryMovesUnsupported = true;
    FileEntry source("flaky:/tree"), destination("mem:/tree");
    EXPECT_FALSE(MoveEntry(source, destination, 0));
    EXPECT_EQ(Read("flaky:/tree/f"), "data");
    EXPECT_EQ(Read("mem:/tree/f"), "data");
    EXPECT_TRUE(g_SafeMoveErrors.empty());
}

TEST_F(SafeMoveTest, FailedCopyThatCannotBeCleanedUpIsLogged)
{
    Write("mem:/src", "abc");
    FileEntry("flaky:/dir").CreateDirectory();
    Write("flaky:/dir/keep", "k");
    // Two failures are needed here: the write to "/dir" makes the copy fail, and the failing
    // delete then makes the cleanup fail. The second one is what gets logged, exactly once. The
    // copying step is called directly, so no rename is tried first.
    m_Flaky.failDeletes = true;
    m_Flaky.failWritesTo = "/dir";
    FileEntry source("mem:/src"), destination("flaky:/dir");
    EXPECT_FALSE(MoveEntryByCopy(source, destination, 0));
    ASSERT_EQ(g_SafeMoveErrors.size(), 1u);
    EXPECT_EQ(g_SafeMoveErrors[0],
              "Unable to cleanup copied data after failed file move operation from 'mem:/src' to 'flaky:/dir'.");
    EXPECT_EQ(Read("mem:/src"), "abc");
}

TEST_F(SafeMoveTest, CopyStopsAtTheFirstFailingChildAndKeepsEarlierOnes)
{
    FileEntry("mem:/t").CreateDirectory();
    Write("mem:/t/a", "A");
    Write("mem:/t/b", "B");
    Write("mem:/t/c", "C");
    // Children are copied in key order, so "a" is done, "b" fails and "c" is not reached. A failed
    // copy does not remove what it has already written.
    m_Flaky.failWritesTo = "/b";
    FileEntry source("mem:/t"), destination("flaky:/t");
    EXPECT_FALSE(CopyEntry(source, destination, 0));
    EXPECT_EQ(Read("flaky:/t/a"), "A");
    EXPECT_FALSE(Exists("flaky:/t/c"));

    // An empty file copies without a write.
    Write("mem:/empty", "");
    FileEntry empty("mem:/empty"), copy(((m_Folder / "empty")).c_str());
    EXPECT_TRUE(CopyEntry(empty, copy, 0));
    EXPECT_EQ(TemporaryFolder::ReadFile(m_Folder / "empty"), "");
}

TEST_F(SafeMoveTest, DestinationInsideTheSourceIsRefused)
{
    ASSERT_EQ(mkdir((m_Folder / "d").c_str(), 0755), 0);
    m_Folder.WriteFile("d/f", "keep");
    const std::string from = m_Folder / "d";
    struct Case
    {
        std::string to;
        bool move;
    } cases[] = {{from + "/inner", true}, {from + "/a/b", true}, {from + "/inner", false}, {from, false}, {from + "/", false}};
    for (const Case& c : cases)
    {
        g_SafeMoveErrors.clear();
        FileEntry source(from.c_str()), destination(c.to.c_str());
        // The delete flag makes these cases sharp: if the destination were deleted before the
        // check, the rows naming the source itself would lose "d/f". The file surviving shows that
        // the refusal comes first. The trailing slash and the missing parent "a" do not hide the
        // overlap.
        EXPECT_FALSE(c.move ? MoveEntry(source, destination, kSafeMoveDeleteDestination)
                            : CopyEntry(source, destination, kSafeMoveDeleteDestination))
            << c.to;
        EXPECT_EQ(g_SafeMoveErrors.size(), 1u) << c.to;
        EXPECT_EQ(TemporaryFolder::ReadFile(m_Folder / "d/f"), "keep") << c.to;
    }
    // A sibling that merely shares the name's beginning is fine.
    FileEntry source(from.c_str()), sibling((from + "2").c_str());
    EXPECT_TRUE(MoveEntry(source, sibling, 0));

    FileEntry("mem:/m").CreateDirectory();
    // "M" and "m" give the same key, so the destination is inside the source although the two
    // spellings differ.
    FileEntry memorySource("mem:/M"), memoryInside("mem:/m/x");
    EXPECT_FALSE(MoveEntry(memorySource, memoryInside, 0)); // memory keys ignore case
}

TEST_F(SafeMoveTest, MoveFileOrDirectoryReplacesFilesButNotDirectories)
{
    const std::string from = m_Folder.WriteFile("src", "fresh");
    const std::string to = m_Folder.WriteFile("dst", "stale");
    ASSERT_EQ(mkdir((m_Folder / "dir").c_str(), 0755), 0);
    // Both refused moves must leave the source in place, because the successful move below uses
    // the same file.
    EXPECT_FALSE(MoveFileOrDirectory(from.c_str(), (m_Folder / "missing/dst").c_str()));
    EXPECT_FALSE(MoveFileOrDirectory(from.c_str(), (m_Folder / "dir").c_str()));
    ASSERT_TRUE(MoveFileOrDirectory(from.c_str(), to.c_str()));
    EXPECT_EQ(TemporaryFolder::ReadFile(to), "fresh");
    EXPECT_FALSE(Exists(from));
    EXPECT_FALSE(MoveFileOrDirectory(nullptr, to.c_str()));
}

namespace
{
/// A second folder on another device than the temporary folder, when the machine has one (/dev/shm).
class OtherDeviceFolder
{
public:
    explicit OtherDeviceFolder(const TemporaryFolder& near)
    {
        struct stat here, shm;
        // Compares device numbers, since a rename cannot cross devices and a folder on the same
        // one would not test the copy. On a missing or equal device the path stays empty and
        // IsValid tells the test to skip.
        if (stat(near.Path().c_str(), &here) != 0 || stat("/dev/shm", &shm) != 0 || here.st_dev == shm.st_dev)
            return;
        std::string pattern = "/dev/shm/quarn-move-XXXXXX";
        // mkdtemp replaces the X characters inside the string itself, so `pattern` holds the real
        // name once the call succeeds.
        if (mkdtemp(pattern.data()) != nullptr)
            m_Path = pattern;
    }
    // Objects of this class are locals of a test body, so this runs before TearDown destroys the
    // file system.
    ~OtherDeviceFolder()
    {
        if (!m_Path.empty())
            DeletePathRecursive(m_Path.c_str());
    }
    bool IsValid() const { return !m_Path.empty(); }
    std::string operator/(const std::string& name) const { return m_Path + "/" + name; }

private:
    std::string m_Path;
};
} // namespace

TEST_F(SafeMoveTest, LocalDirectoryAcrossDevicesIsCopiedAndTheErrorStaysCrossDevice)
{
    OtherDeviceFolder other(m_Folder);
    if (!other.IsValid())
        GTEST_SKIP() << "no second device to move across";
    ASSERT_EQ(mkdir((m_Folder / "tree").c_str(), 0755), 0);
    m_Folder.WriteFile("tree/f", "across");
    const std::string from = m_Folder / "tree";
    const std::string to = other / "tree";
    FileEntry source(from.c_str()), destination(to.c_str());
    ASSERT_TRUE(MoveEntry(source, destination, 0));
    // As with a move between handlers, the error of the failed rename is kept although the copy
    // succeeded.
    EXPECT_EQ(source.GetError(), kFileErrorCrossDevice);
    EXPECT_EQ(TemporaryFolder::ReadFile(to + "/f"), "across");
    EXPECT_FALSE(Exists(from));
    EXPECT_FALSE(Exists(from + ".tmp"));
}

TEST_F(SafeMoveTest, ExistingFileOnAnotherDeviceIsBackedUpAndTheBackupDeleted)
{
    OtherDeviceFolder other(m_Folder);
    if (!other.IsValid())
        GTEST_SKIP() << "no second device to move across";
    const std::string from = m_Folder.WriteFile("f", "replacement");
    const std::string to = other / "f";
    // Puts a file at the destination first, so the move has something to back up; the ".bak" must
    // be gone once the replacement is in place.
    Write(to, "original");
    ASSERT_TRUE(MoveFileOrDirectory(from.c_str(), to.c_str()));
    EXPECT_EQ(TemporaryFolder::ReadFile(to), "replacement");
    EXPECT_FALSE(Exists(to + ".bak"));
    EXPECT_FALSE(Exists(from));
    EXPECT_TRUE(g_SafeMoveErrors.empty());
}
