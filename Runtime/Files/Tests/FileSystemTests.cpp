/*
 * Checks how paths find their handler and what an entry keeps of a path, along with the memory
 * file system, the listing filter, the handler chain and the mounting of a data archive. Most
 * tests mount fake handlers on a newly created file system and ask which handler serves a path.
 * Handlers are searched from the last mounted to the first, with the local handler taking paths
 * that none of them claims. Fakes are locals of their tests, so they are unmounted before they go
 * out of scope.
 */
#include <gtest/gtest.h>

#include <cstdarg>
#include <string>

#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Files/FileEntry.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/HandlerChain.h"
#include "Runtime/Files/MemoryFileSystem.h"
#include "Runtime/Files/Tests/FakeFileHandler.h"
#include "Runtime/Files/Tests/TemporaryFolder.h"

namespace
{
class FileSystemTest : public ::testing::Test
{
protected:
    // Each test gets its own file system, so mounts and the current directory do not carry over.
    void SetUp() override { CreateFileSystem(); }
    void TearDown() override { DestroyFileSystem(); }
};

std::string g_FileSystemConsole;
int FileSystemCaptureConsole(int, const char* format, va_list args)
{
    char buffer[2048];
    // Longer messages are cut to the buffer and still terminated.
    vsnprintf(buffer, sizeof(buffer), format, args);
    g_FileSystemConsole += buffer;
    return 0;
}
} // namespace

TEST_F(FileSystemTest, LastMountedClaimingHandlerServesAndUnmountRemovesEveryOccurrence)
{
    FakeFileHandler first("fake:"), second("fake:"), other("other:");
    FileSystem& fs = GetFileSystem();
    fs.MountHandler(&first);
    fs.MountHandler(&other);
    fs.MountHandler(&second);
    fs.MountHandler(nullptr); // ignored

    // Both first and second claim "fake:"; second wins because it was mounted later. The handler
    // mounted between them does not matter.
    EXPECT_EQ(fs.FindHandler("fake:/a"), &second);
    EXPECT_EQ(fs.FindHandler("other:/a"), &other);
    EXPECT_EQ(fs.FindHandler("/tmp/a"), fs.GetDefaultHandler());
    EXPECT_EQ(fs.GetDefaultHandler(), fs.GetLocalHandler());

    // Now second is mounted twice. If the unmount removed one occurrence only, the next lookup
    // would still find it.
    fs.MountHandler(&second);
    fs.UnmountHandler(&second);
    EXPECT_EQ(fs.FindHandler("fake:/a"), &first);
    EXPECT_EQ(fs.FindHandler("other:/a"), &other);
    fs.UnmountHandler(&first);
    fs.UnmountHandler(&other);
    EXPECT_EQ(fs.FindHandler("fake:/a"), fs.GetLocalHandler());
}

TEST_F(FileSystemTest, EntryStoresSlashesButClaimsOnThePathAsPassed)
{
    // This handler claims only paths written with backslashes.
    struct BackslashHandler : FakeFileHandler
    {
        // The empty prefix plays no part in claiming, because HandlesPath is overridden below.
        BackslashHandler() : FakeFileHandler("") {}
        bool HandlesPath(const char* path) override { return std::strchr(path, '\\') != nullptr; }
    } handler;
    GetFileSystem().MountHandler(&handler);

    FileEntry entry("dir\\sub\\file.txt");
    EXPECT_STREQ(entry.GetPath(), "dir/sub/file.txt");
    // The stored path no longer has a backslash, so this handler can have claimed it only from the
    // text as passed in.
    EXPECT_EQ(entry.GetHandler(), &handler);
    EXPECT_EQ(entry.GetAccessHandler(), &handler);
    EXPECT_STREQ(entry.GetLastPathComponent(), "file.txt");

    FileEntry plain("dir/sub/file.txt");
    // Same stored path as above but another handler: two entries with equal paths need not share
    // one.
    EXPECT_EQ(plain.GetHandler(), GetFileSystem().GetLocalHandler());
    GetFileSystem().UnmountHandler(&handler);
}

TEST_F(FileSystemTest, CopyRebindsThroughTheHandlerAndDropsFileAndError)
{
    FakeFileHandler handler("fake:");
    GetFileSystem().MountHandler(&handler);
    handler.files["fake:/a"] = "abc";
    {
        FileEntry entry("fake:/a");
        ASSERT_TRUE(handler.Open(entry, kFileOpenRead, 0));
        // Gives the entry an error as well as an open file, so that the copy has both to drop.
        entry.SetError(kFileErrorFailed);
        // Taken as a baseline because building and opening the entry have already attached it.
        int attachesBefore = handler.attachCount;

        FileEntry copy(entry);
        EXPECT_EQ(handler.attachCount, attachesBefore + 1);
        EXPECT_STREQ(copy.GetPath(), "fake:/a");
        EXPECT_EQ(copy.GetHandler(), &handler);
        // A shared file would let two entries free the same Cursor, so the copy starts without one
        // and has to be opened itself.
        EXPECT_EQ(copy.GetFile(), nullptr);
        EXPECT_EQ(copy.GetError(), kFileErrorNone);
        // The fake finds the size by path, so this works although the copy has no open file.
        EXPECT_EQ(copy.Size(), 3u);
        handler.Close(entry);
    }
    GetFileSystem().UnmountHandler(&handler);
}

TEST_F(FileSystemTest, PathsLongerThanAnEntryHoldsAreRefusedNotCut)
{
    TemporaryFolder folder;
    ASSERT_TRUE(folder.IsValid());
    // A file whose name is the long path cut at the limit: a cut path would reach it.
    std::string longest = folder.Path() + "/";
    // Pads the path to exactly the limit. The folder path has to be shorter than the limit, or the
    // unsigned subtraction would wrap.
    longest.append(kMaxFilePathLength - longest.size(), 'x');
    ASSERT_EQ(longest.size(), kMaxFilePathLength);

    FileEntry fits(longest.c_str());
    EXPECT_EQ(fits.GetHandler(), GetFileSystem().GetLocalHandler());
    EXPECT_EQ(std::string(fits.GetPath()), longest);

    // One character over the limit is enough to be refused.
    std::string tooLong = longest + "y";
    FileEntry refused(tooLong.c_str());
    EXPECT_EQ(refused.GetHandler(), nullptr);
    EXPECT_EQ(refused.GetAccessHandler(), nullptr);
    // The path is left empty rather than cut, so later calls on the entry cannot touch the file
    // with the shortened name.
    EXPECT_STREQ(refused.GetPath(), "");
    EXPECT_EQ(refused.GetError(), kFileErrorFailed);
    EXPECT_FALSE(refused.Exists());
    EXPECT_FALSE(refused.CreateFile());
    EXPECT_FALSE(refused.Delete(true));
    EXPECT_EQ(refused.Size(), 0u);
    // Set reports the refusal through its result, whereas the constructor can only leave an error
    // in the entry.
    EXPECT_FALSE(refused.Set(tooLong.c_str()));
    EXPECT_FALSE(refused.Set(nullptr));

    FileList list;
    EXPECT_FALSE(GetFileSystem().Enumerate(tooLong.c_str(), list, false, 0));
    EXPECT_TRUE(list.empty());

    GetFileSystem().SetCurrentDirectory("/kept");
    // The call returns the directory in force before it even when it refuses the new one, so the
    // return value does not show failure.
    LabelledString previous = GetFileSystem().SetCurrentDirectory(tooLong.c_str());
    EXPECT_EQ(previous, "/kept");
    EXPECT_EQ(GetFileSystem().GetCurrentDirectory(), "/kept");
}

TEST_F(FileSystemTest, MemoryFileSystemClaimsItsPrefixOnlyOnceMounted)
{
    FileSystem& fs = GetFileSystem();
    // Before the first GetMemoryFileSystem call nobody claims "mem:", so the path falls to the
    // local handler.
    EXPECT_EQ(fs.FindHandler("mem:/a"), fs.GetLocalHandler());

    MemoryFileSystem* memory = fs.GetMemoryFileSystem();
    ASSERT_NE(memory, nullptr);
    EXPECT_STREQ(memory->GetPrefix(), "mem:");
    EXPECT_STREQ(memory->GetName(), "Memory");
    EXPECT_EQ(fs.FindHandler("mem:/a"), memory);
    // Only paths that begin with the prefix are the memory handler's.
    EXPECT_EQ(fs.FindHandler("xmem:/a/"), fs.GetLocalHandler());
    EXPECT_EQ(fs.ToAbsolutePath("mem:/x"), "mem:/x");
    EXPECT_TRUE(fs.IsAbsolutePath("mem:/x"));
    // A path without the prefix gets it added, while one that already has it stays as it is.
    EXPECT_EQ(memory->ToAbsolutePath("x"), "mem:/x");

    // A second call must not mount it again: a handler mounted in between keeps serving the prefix.
    FakeFileHandler later("mem:");
    fs.MountHandler(&later);
    EXPECT_EQ(fs.GetMemoryFileSystem(), memory);
    // Mounting the memory handler again would put it last and take the prefix away from later.
    EXPECT_EQ(fs.FindHandler("mem:/a"), &later);
    fs.UnmountHandler(&later);
}

TEST_F(FileSystemTest, CurrentDirectoryIsProcessWideAndEmptiedWithTheFileSystem)
{
    EXPECT_EQ(GetFileSystem().GetCurrentDirectory(), "");
    EXPECT_EQ(GetFileSystem().SetCurrentDirectory("/data"), "");
    // Each call hands back the previous value, which lets a caller restore it.
    EXPECT_EQ(GetFileSystem().SetCurrentDirectory("/other"), "/data");
    EXPECT_EQ(GetFileSystem().GetCurrentDirectory(), "/other");
    DestroyFileSystem();
    CreateFileSystem();
    EXPECT_EQ(GetFileSystem().GetCurrentDirectory(), "");
}

// A plain TEST, since the filter looks only at the entry and the flags and needs no file system.
TEST(FileListFilter, DropsTheEntriesEachFlagNames)
{
    struct Case
    {
        const char* path;
        bool isDirectory;
        bool isHidden;
        uint32_t flags;
        bool dropped;
    };
    // The rows come in contrasting pairs. Under 0x20, "cvs" is dropped but "cvsroot" is kept, so
    // the whole name must match, in either case. Under 0x40, "A.TMP" is dropped, while a directory
    // "x.tmp" and a file "tmp" without a dot are kept. With flags 0 nothing is dropped.
    const Case cases[] = {
        {"d/file", false, false, 0x0A, true}, // 0x0A keeps directories only
        {"d/.hidden", false, true, 0x0A, true},
        {"d/dir", true, false, 0x0A, false},
        {"d/.dir", true, true, 0x0A, false},
        {"d/.dir", true, true, 0x04, true},
        {"d/dir", true, false, 0x10, true},
        {"d/CVS", true, false, 0x20, true},
        {"d/cvs", false, false, 0x20, true},
        {"d/.profile", false, false, 0x20, true},
        {"d/notes~", false, false, 0x20, true},
        {"d/notes", false, false, 0x20, false},
        {"d/cvsroot", false, false, 0x20, false},
        {"d/A.TMP", false, false, 0x40, true},
        {"d/x.tmp", true, false, 0x40, false},
        {"d/tmp", false, false, 0x40, false},
        {"d/A.TMP", false, false, 0, false},
    };
    for (const Case& c : cases)
    {
        // Starts zeroed, so only the fields set below can affect the result.
        FileListEntry entry{};
        ASSERT_TRUE(entry.SetPath(c.path));
        entry.isDirectory = c.isDirectory;
        entry.isHidden = c.isHidden;
        EXPECT_EQ(IsFileListEntryFiltered(entry, c.flags), c.dropped)
            << c.path << " dir=" << c.isDirectory << " flags=0x" << std::hex << c.flags;
    }
}

TEST_F(FileSystemTest, HandlerChainWalksLastToFirstAndCombinesListings)
{
    FakeFileHandler local("x:"), archive("x:");
    local.files["x:/both"] = "local";
    archive.files["x:/both"] = "archive!";
    local.files["x:/localonly"] = "12";
    HandlerChain chain;
    chain.AddHandler(&local);
    chain.AddHandler(&archive);
    // Added last, a null handler would be the first one visited, so the checks below also need the
    // chain to cope with it.
    chain.AddHandler(nullptr);
    EXPECT_STREQ(chain.GetName(), "Chain");

    // Size comes from the first handler (last added) that has the entry.
    FileEntry both("x:/both");
    chain.AttachEntry(both);
    EXPECT_EQ(both.GetHandler(), &chain);
    // "archive!" has 8 bytes and "local" has 5, so the size shows which handler answered.
    EXPECT_EQ(chain.Size(both), 8u);
    EXPECT_TRUE(chain.Exists(both));

    // Open binds the entry to the handler that opened it.
    ASSERT_TRUE(chain.Open(both, kFileOpenRead, 0));
    EXPECT_EQ(both.GetAccessHandler(), &archive);
    // Closed through the archive, because its Open created the Cursor.
    EXPECT_TRUE(archive.Close(both));

    FileEntry localOnly("x:/localonly");
    // The archive is asked first and does not have the file, so the chain goes on to local.
    ASSERT_TRUE(chain.Open(localOnly, kFileOpenRead, 0));
    EXPECT_EQ(localOnly.GetAccessHandler(), &local);
    EXPECT_TRUE(local.Close(localOnly));

    FileList list;
    local.enumerateSucceeds = false;
    // One handler that succeeds is enough for the whole listing. The local entries are still there
    // because the fake fills the list before it reports failure.
    EXPECT_TRUE(chain.Enumerate(both, list, false, 0));
    EXPECT_EQ(list.size(), 3u); // the archive's one entry, then the local two
    archive.enumerateSucceeds = false;
    // Only when every handler fails does the chain fail.
    EXPECT_FALSE(chain.Enumerate(both, list, false, 0));

    // Starts at a nonzero value to show that a refused read resets the count.
    uint64_t read = 99;
    char buffer[4];
    EXPECT_FALSE(chain.Read(both, 4, buffer, read));
    EXPECT_EQ(read, 0u);
    EXPECT_TRUE(chain.Close(both));
}

TEST_F(FileSystemTest, DataArchiveMountReportsWhenTheArchiveCannotBeInstalled)
{
    TemporaryFolder folder;
    ASSERT_TRUE(folder.IsValid());
    SetConsolePrintHook(FileSystemCaptureConsole);
    g_FileSystemConsole.clear();
    GetFileSystem().MountDataArchive(folder.Path().c_str(), (folder / "data.quarn3d").c_str());
    // A missing archive file is a normal case and must stay silent.
    EXPECT_EQ(g_FileSystemConsole, ""); // no archive: nothing happens

    std::string archive = folder.WriteFile("data.quarn3d", "not an archive");
    GetFileSystem().MountDataArchive(folder.Path().c_str(), archive.c_str());
    // Unhooked before the ASSERT below, which could end the test early and leave the hook in
    // place.
    SetConsolePrintHook(nullptr);
    // The archive reader logs why the file was refused; the console line is the mount's own message.
    const std::string message = "Failed to install Player data archive: " + archive + "!";
    // Guards the subtraction on the next line: a shorter capture would wrap it and make substr
    // throw.
    ASSERT_GE(g_FileSystemConsole.size(), message.size());
    EXPECT_EQ(g_FileSystemConsole.substr(g_FileSystemConsole.size() - message.size()), message);
    // A refused archive must leave the local handler as the default.
    EXPECT_EQ(GetFileSystem().GetDefaultHandler(), GetFileSystem().GetLocalHandler());
}
