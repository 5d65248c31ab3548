/*
 * Checks how ArchiveFileSystem maps paths to archive nodes, opens and lists them, and how a data
 * archive stands in front of the local disk. The tests write small archives to a temporary folder,
 * then either mount them on a handler local to the test or pass them to the global file system's
 * MountDataArchive. The fixture creates that global file system before each test and destroys it
 * afterwards, so mounts do not carry over. Console output is captured in a global string through a
 * print hook.
 */
#include <gtest/gtest.h>

#include <cstdarg>
#include <string>
#include <vector>

#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Files/Archive/ArchiveFileSystem.h"
#include "Runtime/Files/Archive/ArchiveStorageReader.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/Tests/ArchiveTestWriter.h"
#include "Runtime/Files/Tests/TemporaryFolder.h"

namespace
{
class ArchiveFileSystemTest : public ::testing::Test
{
protected:
    void SetUp() override { CreateFileSystem(); }
    void TearDown() override { DestroyFileSystem(); }

    std::string Archive(const std::string& name, const std::vector<ArchiveTestFile>& files)
    {
        ArchiveTestLayout layout;
        layout.blockCodec = kCompressionLz4;
        // Blocks this small make a 100-byte file span more than one, so reading it takes more than
        // a single block.
        layout.blockSize = 64;
        return WriteBytes(folder / name, BuildTestArchive(files, layout));
    }

    /// A reader opened on `path` with `prefix`, its file closed again.
    static ArchiveStorageReader* Storage(const std::string& path, const char* prefix)
    {
        // The caller owns the reader returned and has to call Release(kMemFile) on it.
        ArchiveStorageReader* storage = QUARN_NEW(ArchiveStorageReader, kMemFile)();
        EXPECT_EQ(storage->Open(path.c_str()), 0);
        storage->SetPrefix(prefix);
        storage->CloseFile();
        return storage;
    }

    // Keeps the order of the list, so comparisons against the result check the sorting too.
    static std::vector<std::string> Paths(const FileList& list)
    {
        std::vector<std::string> paths;
        for (const FileListEntry& entry : list)
            paths.push_back(entry.path);
        return paths;
    }

    // A fixture member outlives TearDown, so the folder object is still there while the file
    // system is being destroyed.
    TemporaryFolder folder;
};

// CaptureConsole only appends, so a test clears this before the output it wants to compare.
std::string g_Console;
int CaptureConsole(int, const char* format, va_list args)
{
    char buffer[2048];
    vsnprintf(buffer, sizeof(buffer), format, args);
    g_Console += buffer;
    return 0;
}
} // namespace

TEST_F(ArchiveFileSystemTest, MountPointAndOneSlashAreRemovedFromKeys)
{
    ArchiveFileSystem fs("archive:/");
    EXPECT_STREQ(fs.GetMountPoint(), "archive:");
    EXPECT_EQ(fs.GetRelativeKey("archive:/CAB-0123/CAB-0123"), "CAB-0123/CAB-0123");
    // One leading slash is dropped even without the mount point in front, while a double slash
    // inside the key stays.
    EXPECT_EQ(fs.GetRelativeKey("/x"), "x");
    EXPECT_EQ(fs.GetRelativeKey("x//y"), "x//y");

    // Only paths that begin with the mount point are claimed (not those that merely contain it).
    EXPECT_TRUE(fs.HandlesPath("archive:/a"));
    EXPECT_FALSE(fs.HandlesPath("/data/archive:/a"));
    EXPECT_FALSE(fs.HandlesPath("Archive:/a"));
    // No slash is needed after this mount point, whereas "/x/Data" in the next test refuses a
    // letter straight after it.
    EXPECT_TRUE(fs.IsAbsolutePath("archive:x"));
    EXPECT_EQ(fs.ToAbsolutePath("a/b"), "archive:/a/b");
}

// A mount point is a whole path component: "/x/Data" does not claim "/x/DataFoo/a", neither as a handler of
// its own nor as the data archive behind the local disk.
TEST_F(ArchiveFileSystemTest, MountPointMatchesOnlyAtAPathComponentBoundary)
{
    struct Case
    {
        const char* path;
        bool claimed;
        // What GetRelativeKey gives, also for paths that are not claimed: those lose just their
        // leading slash.
        const char* key;
    };
    const Case cases[] = {
        {"/x/Data", true, ""},
        {"/x/Data/", true, ""},
        {"/x/Data/a", true, "a"},
        {"/x/Data//a", true, "/a"},
        {"/x/DataFoo/a", false, "x/DataFoo/a"},
        {"/x/Data.meta", false, "x/Data.meta"},
        {"/x/Dat", false, "x/Dat"},
    };
    ArchiveFileSystem fs("/x/Data/");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(fs.HandlesPath(c.path), c.claimed);
        EXPECT_EQ(fs.IsAbsolutePath(c.path), c.claimed);
        EXPECT_EQ(fs.GetRelativeKey(c.path), c.key);
    }

    // The data archive of folder "<tmp>/Data" holds "Foo/a"; "<tmp>/DataFoo/a" is another folder's file.
    const std::string data = folder / "Data";
    // The node "Foo/a" is the trap: if "<tmp>/Data" matched as a plain string prefix,
    // "<tmp>/DataFoo/a" would leave the key "Foo/a" and open the wrong file.
    const std::string archive = Archive("data.quarn3d", {{"a", "inside"}, {"Foo/a", "wrong folder"}});
    FileSystem& files = GetFileSystem();
    files.MountDataArchive(data.c_str(), archive.c_str());
    // Shows that the mount took effect; without it the failed lookups below would prove nothing.
    ASSERT_NE(files.GetDefaultHandler(), files.GetLocalHandler());
    FileAccessor inside;
    EXPECT_TRUE(inside.Open((data + "/a").c_str(), kFileOpenRead));
    FileAccessor outside;
    EXPECT_FALSE(outside.Open((data + "Foo/a").c_str(), kFileOpenRead));
    EXPECT_FALSE(FileEntry((data + "Foo/a").c_str()).Exists());
}

// A listed path longer than an entry holds is left out with an error and the listing fails; cutting it
// would list a file that does not exist.
TEST_F(ArchiveFileSystemTest, ListingRefusesPathsTooLongForAnEntry)
{
    // Four characters under the limit: the name fits by itself, but not once the six of "/data/"
    // stand before it.
    const std::string longName(kMaxFilePathLength - 4, 'n');
    const std::string path = Archive("long", {{"short", "s"}, {longName, "l"}});
    ArchiveFileSystem fs("/data");
    ASSERT_TRUE(fs.MountArchive(path.c_str(), ""));

    // Absolute results carry "/data/" before the key (one character too many); relative ones fit.
    FileList list;
    FileEntry absolute("/data");
    // Failing does not empty the list: the entries that fit are still delivered.
    EXPECT_FALSE(fs.Enumerate(absolute, list, false, 0));
    EXPECT_EQ(Paths(list), (std::vector<std::string>{"/data/short"}));

    list.clear();
    FileEntry relative("");
    EXPECT_TRUE(fs.Enumerate(relative, list, false, 0));
    // Results come sorted by key, not in archive order: "n..." precedes "short" although it was
    // stored second.
    EXPECT_EQ(Paths(list), (std::vector<std::string>{longName, "short"}));
}

TEST_F(ArchiveFileSystemTest, OpenedNodeReadsSeeksAndClipsAtItsEnd)
{
    const std::string hundred = PatternData(100, 1);
    std::string path = Archive("one", {{"first", PatternData(70, 2)}, {"hundred", hundred}});
    ArchiveFileSystem fs("archive:/");
    // The prefix goes in front of the node paths, so "hundred" is found under the key
    // "CAB-1/hundred".
    ASSERT_TRUE(fs.MountArchive(path.c_str(), "CAB-1/"));
    EXPECT_FALSE(fs.MountArchive(path.c_str(), "CAB-1/")); // mounted twice
    EXPECT_FALSE(fs.MountArchive((folder / "absent").c_str(), ""));

    FileEntry entry("archive:/CAB-1/hundred");
    fs.AttachEntry(entry);
    EXPECT_TRUE(fs.Exists(entry));
    EXPECT_EQ(fs.Size(entry), 100u); // not open: the node's size
    // Refusing to open for writing leaves the entry's error unset, just as a missing node does at
    // the end of this test.
    EXPECT_FALSE(fs.Open(entry, kFileOpenWrite, 0));
    EXPECT_EQ(entry.GetError(), kFileErrorNone);
    ASSERT_TRUE(fs.Open(entry, kFileOpenRead, 0));
    EXPECT_EQ(entry.GetHandler(), &fs);

    char buffer[16] = {};
    uint64_t read = 0;
    // A read across the end succeeds with what is there: 95 + 10 passes 100, so 5 bytes arrive.
    // ReadAt also moves the position, here to 100.
    ASSERT_TRUE(fs.ReadAt(entry, 95, 10, buffer, read));
    EXPECT_EQ(read, 5u);
    EXPECT_EQ(std::string(buffer, 5), hundred.substr(95));
    EXPECT_EQ(fs.Position(entry), 100u);
    EXPECT_FALSE(fs.ReadAt(entry, 101, 1, buffer, read));
    EXPECT_EQ(read, 0u);

    EXPECT_FALSE(fs.Seek(entry, 0, kSeekEnd)); // exactly the end
    // Offsets from the end count backwards, so 1 means position 100 - 1 = 99.
    ASSERT_TRUE(fs.Seek(entry, 1, kSeekEnd));
    EXPECT_EQ(fs.Position(entry), 99u);
    // 99 - 100 would fall before the start. The refused seek leaves the position at 99, which is
    // why the next one, by -9, lands on 90.
    EXPECT_FALSE(fs.Seek(entry, -100, kSeekCurrent));
    ASSERT_TRUE(fs.Seek(entry, -9, kSeekCurrent));
    ASSERT_TRUE(fs.Read(entry, 3, buffer, read));
    EXPECT_EQ(std::string(buffer, 3), hundred.substr(90, 3));
    EXPECT_FALSE(fs.Write(entry, 1, "x", read));

    EXPECT_TRUE(fs.Close(entry));
    EXPECT_FALSE(fs.Close(entry));

    FileEntry missing("archive:/CAB-1/none");
    fs.AttachEntry(missing);
    EXPECT_FALSE(fs.Open(missing, kFileOpenRead, 0));
    EXPECT_EQ(missing.GetError(), kFileErrorNone);
    EXPECT_EQ(fs.Size(missing), 0u);
}

TEST_F(ArchiveFileSystemTest, StorageAddedLastServesASharedKeyAndRemovingItDropsTheKey)
{
    ArchiveStorageReader* first = Storage(Archive("a", {{"same", "first"}, {"only-a", "A"}}), "");
    ArchiveStorageReader* second = Storage(Archive("b", {{"same", "second"}}), "");
    ArchiveFileSystem fs("archive:/");
    EXPECT_FALSE(fs.HasStorages());
    ASSERT_TRUE(fs.AddStorage(first));
    ASSERT_TRUE(fs.AddStorage(second));
    EXPECT_TRUE(fs.HasStorages());

    FileAccessor accessor;
    FileEntry entry("archive:/same");
    // The handler is local to this test, so the entry is attached to it by hand for the accessor
    // to reach it.
    fs.AttachEntry(entry);
    ASSERT_TRUE(accessor.Open(entry, kFileOpenRead));
    char buffer[8] = {};
    uint64_t read = 0;
    ASSERT_TRUE(accessor.Read(8, buffer, read));
    EXPECT_EQ(std::string(buffer, read), "second");

    // A file already open stays readable after its storage leaves the handler.
    ASSERT_TRUE(fs.RemoveStorage(second));
    // The first storage also holds "same" and is still mounted, yet removing the second does not
    // bring its copy back.
    EXPECT_FALSE(fs.Exists(entry));
    ASSERT_TRUE(accessor.ReadAt(0, 3, buffer, read));
    EXPECT_EQ(std::string(buffer, read), "sec");
    accessor.Close();

    FileEntry onlyA("archive:/only-a");
    fs.AttachEntry(onlyA);
    EXPECT_TRUE(fs.Exists(onlyA));
    fs.RemoveStorage(first);
    EXPECT_FALSE(fs.HasStorages());
    // The test still holds the readers from Storage() after the handler has dropped them, and
    // releases them itself.
    first->Release(kMemFile);
    second->Release(kMemFile);
}

TEST_F(ArchiveFileSystemTest, ListingFollowsDirectoryKeys)
{
    const uint32_t dir = 1;
    // "a.meta" and "ab" begin like the directory "a" but are not inside it. In key order '.' sorts
    // before '/', so "a.meta" even falls between "a" and its children, and a listing of "a" must
    // step over it.
    std::string path = Archive("tree", {{"a", "", dir},
                                        {"a.meta", "m"},
                                        {"a/x", "x"},
                                        {"a/sub", "", dir},
                                        {"a/sub/y", "y"},
                                        {"ab", "b"},
                                        {"top", "t"}});
    ArchiveFileSystem fs("/data");
    ASSERT_TRUE(fs.MountArchive(path.c_str(), ""));

    FileList list;
    FileEntry root("/data");
    ASSERT_TRUE(fs.Enumerate(root, list, false, 0));
    EXPECT_EQ(Paths(list), (std::vector<std::string>{"/data/a", "/data/a.meta", "/data/ab", "/data/top"}));

    list.clear();
    // The trailing slash must not show up doubled in the results.
    FileEntry a("/data/a/");
    ASSERT_TRUE(fs.Enumerate(a, list, false, 0));
    EXPECT_EQ(Paths(list), (std::vector<std::string>{"/data/a/sub", "/data/a/x"}));
    EXPECT_TRUE(list[0].isDirectory);

    list.clear();
    FileEntry relative("a");
    // The recursive listing leaves out the directory "a/sub" itself but still descends into it, so
    // "a/sub/y" appears.
    ASSERT_TRUE(fs.Enumerate(relative, list, true, kFileListSkipVisibleDirectories));
    EXPECT_EQ(Paths(list), (std::vector<std::string>{"a/sub/y", "a/x"}));

    list.clear();
    FileEntry notNode("/data/a/nothing");
    EXPECT_FALSE(fs.Enumerate(notNode, list, false, 0));
    EXPECT_TRUE(list.empty());

    LabelledString parent;
    EXPECT_TRUE(fs.GetParentPath("/data/a/x", parent));
    EXPECT_EQ(parent, "/data/a");
    // A key at the top level has no parent inside the archive, so the call fails instead of giving
    // the mount point.
    EXPECT_FALSE(fs.GetParentPath("/data/top", parent));
    FileEntry sub("/data/a/sub");
    EXPECT_TRUE(fs.IsDirectory(sub));
    EXPECT_EQ(fs.GetEntryKind(sub), kFileEntryDirectory);
    FileEntry top("/data/top");
    EXPECT_EQ(fs.GetEntryKind(top), kFileEntryFile);
    EXPECT_EQ(fs.GetEntryKind(notNode), kFileEntryMissing);
}

TEST_F(ArchiveFileSystemTest, DataArchiveIsTriedBeforeTheLocalDisk)
{
    // Together with the files written below, this covers a name found only in the archive, one in
    // both places and one only on disk. The differing contents of "both" tell which copy was
    // opened.
    std::string archive = Archive("data.quarn3d", {{"globalgamemanagers", "from archive"}, {"both", "archive copy"}});
    folder.WriteFile("both", "local copy");
    folder.WriteFile("local-only", "local");
    FileSystem& fs = GetFileSystem();
    fs.MountDataArchive(folder.Path().c_str(), archive.c_str());
    ASSERT_NE(fs.GetDefaultHandler(), fs.GetLocalHandler());

    const std::pair<std::string, std::string> cases[] = {
        {"globalgamemanagers", "from archive"}, {"both", "archive copy"}, {"local-only", "local"}};
    for (const auto& [name, contents] : cases)
    {
        FileAccessor accessor;
        ASSERT_TRUE(accessor.Open((folder / name).c_str(), kFileOpenRead)) << name;
        // Longer than any of the contents, so the read stops at the end of the file and the count
        // gives its true length.
        std::string out(64, '\0');
        uint64_t read = 0;
        ASSERT_TRUE(accessor.Read(out.size(), out.data(), read));
        EXPECT_EQ(out.substr(0, read), contents);
        EXPECT_EQ(FileEntry((folder / name).c_str()).GetKind(), kFileEntryFile);
    }
    EXPECT_EQ(FileEntry(folder.Path().c_str()).GetKind(), kFileEntryDirectory); // from the local disk
    EXPECT_EQ(FileEntry((folder / "neither").c_str()).GetKind(), kFileEntryMissing);

    SetConsolePrintHook(CaptureConsole);
    g_Console.clear();
    // Mounting a second time only prints a message. The comparison is exact, so any other output
    // during the call would fail the test.
    fs.MountDataArchive(folder.Path().c_str(), archive.c_str());
    SetConsolePrintHook(nullptr);
    EXPECT_EQ(g_Console, "Player data archive is already mounted!");
}
