/*
 * Exercises the in-memory file system through three layers: FileAccessor for opening and
 * transferring bytes, FileEntry for questions about a path, and the handler itself where its own
 * result matters. The fixture creates the global file system before each test and destroys it
 * afterwards, so a test builds the nodes it needs. Many of the cases rest on how paths become
 * keys: case is folded, slashes are trimmed, and a directory's children are found by the text of
 * their keys. Others check what a node's state allows, such as who may open it, and that refused
 * calls leave data unchanged.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileEntry.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/MemoryFileData.h"
#include "Runtime/Files/MemoryFileSystem.h"

namespace
{
/// The file system with its memory file system mounted under "mem:".
class MemoryFileSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The global file system has to exist before it can be asked for its memory handler.
        CreateFileSystem();
        m_Memory = GetFileSystem().GetMemoryFileSystem();
    }
    void TearDown() override { DestroyFileSystem(); }

    /// Writes `text` to a new file at `path` through an accessor.
    void WriteFile(const char* path, const std::string& text)
    {
        // A failing ASSERT leaves this helper but not the test that called it; the failure is
        // recorded and the test goes on.
        FileAccessor file;
        ASSERT_TRUE(file.Open(path, kFileOpenWrite));
        uint64_t written = 0;
        ASSERT_TRUE(file.Write(text.size(), text.data(), written));
        ASSERT_EQ(written, text.size());
        ASSERT_TRUE(file.Close());
    }
    // Gives "<missing>" whenever the open is refused, which covers a file locked by a writer as
    // well as one that does not exist.
    std::string ReadFile(const char* path)
    {
        FileAccessor file;
        if (!file.Open(path, kFileOpenRead))
            return "<missing>";
        std::string text(size_t(file.Size()), '\0');
        uint64_t read = 0;
        file.Read(text.size(), text.data(), read);
        // Cuts the text to the bytes really read, so a short read shows up as a mismatch instead
        // of trailing zero bytes.
        text.resize(size_t(read));
        return text;
    }
    // Asks the handler directly and marks directories with a trailing "/", so one string
    // comparison checks path, kind and order. The return value goes out through `result` because a
    // failed listing can still hold entries.
    std::vector<std::string> List(const char* path, bool recursive, bool* result = nullptr)
    {
        FileEntry entry(path);
        FileList list;
        const bool ok = m_Memory->Enumerate(entry, list, recursive, 0);
        if (result != nullptr)
            *result = ok;
        std::vector<std::string> paths;
        for (const FileListEntry& item : list)
            paths.push_back(std::string(item.path) + (item.isDirectory ? "/" : ""));
        return paths;
    }

    MemoryFileSystem* m_Memory = nullptr;
};
} // namespace

TEST_F(MemoryFileSystemTest, KeysIgnoreCaseLeadingAndOneTrailingSlash)
{
    EXPECT_EQ(m_Memory->KeyOf("mem:/Foo/Bar.TXT"), "foo/bar.txt");
    EXPECT_EQ(m_Memory->KeyOf("mem:foo/bar.txt"), "foo/bar.txt");
    // Text before the prefix is dropped when a key is made, although HandlesPath refuses the same
    // kind of path. Making a key is therefore no proof that the handler claims the path.
    EXPECT_EQ(m_Memory->KeyOf("xmem:/foo/bar.txt/"), "foo/bar.txt");
    // Leading slashes all go, but just one trailing slash does, so "a//" keeps one and becomes
    // "a/".
    EXPECT_EQ(m_Memory->KeyOf("mem:///a//"), "a/");
    EXPECT_EQ(m_Memory->KeyOf("mem:/"), "");

    WriteFile("mem:/Foo/Bar.TXT", "hello");
    EXPECT_EQ(ReadFile("mem:foo/bar.txt"), "hello");
    EXPECT_EQ(ReadFile("mem:/FOO/BAR.txt/"), "hello");
}

TEST_F(MemoryFileSystemTest, ClaimsOnlyPathsThatBeginWithThePrefix)
{
    EXPECT_TRUE(m_Memory->HandlesPath("mem:/a"));
    EXPECT_TRUE(m_Memory->HandlesPath("mem:a"));
    EXPECT_FALSE(m_Memory->HandlesPath("xmem:/a"));
    EXPECT_FALSE(m_Memory->HandlesPath("/tmp/mem:/a"));
    EXPECT_FALSE(m_Memory->HandlesPath(nullptr));
    // The prefix in the middle of a path does not count, so the lookup falls through to the local
    // handler.
    EXPECT_EQ(GetFileSystem().FindHandler("/tmp/mem:/a"), GetFileSystem().GetLocalHandler());
}

TEST_F(MemoryFileSystemTest, OpenModesCreateRefuseAndShareAsTheNodeStateAllows)
{
    FileAccessor missing;
    // A missing file makes the open fail without leaving an error on the entry, so callers have to
    // look at the return value.
    EXPECT_FALSE(missing.Open("mem:/f", kFileOpenRead));
    EXPECT_EQ(missing.GetEntry().GetError(), kFileErrorNone);

    FileAccessor writer;
    ASSERT_TRUE(writer.Open("mem:/f", kFileOpenWrite));
    // A separate entry sees the lock taken by `writer`, which shows that the state belongs to the
    // node and not to the accessor that opened it.
    FileEntry f("mem:/f");
    EXPECT_TRUE(f.IsLocked());
    FileAccessor second;
    EXPECT_FALSE(second.Open("mem:/f", kFileOpenReadWrite)); // a second writer
    FileAccessor reader;
    EXPECT_FALSE(reader.Open("mem:/f", kFileOpenRead)); // a reader while writing
    uint64_t written = 0;
    ASSERT_TRUE(writer.Write(10, "0123456789", written));
    ASSERT_TRUE(writer.Close());
    EXPECT_FALSE(f.IsLocked());

    FileAccessor reader1, reader2;
    ASSERT_TRUE(reader1.Open("mem:/f", kFileOpenRead));
    ASSERT_TRUE(reader2.Open("mem:/f", kFileOpenRead));
    uint64_t got = 0;
    char buffer[4];
    EXPECT_FALSE(reader1.Write(1, "x", written)); // read mode does not write
    // The file holds 10 bytes, so a read of 4 from offset 8 succeeds with the 2 that are left.
    // Callers must use the returned count, not the size they asked for.
    ASSERT_TRUE(reader1.ReadAt(8, 4, buffer, got));
    EXPECT_EQ(got, 2u);
    EXPECT_TRUE(reader1.ReadAt(10, 4, buffer, got)); // at the end: nothing, still true
    EXPECT_EQ(got, 0u);
    reader1.Close();
    reader2.Close();

    FileAccessor appender;
    ASSERT_TRUE(appender.Open("mem:/f", kFileOpenAppend));
    // Append starts at the old end, 10, so the two bytes written next make the file 12 bytes long.
    EXPECT_EQ(appender.Position(), 10u);
    ASSERT_TRUE(appender.Write(2, "ab", written));
    char one = 0;
    EXPECT_FALSE(appender.Read(1, &one, got)); // append mode does not read
    appender.Close();
    EXPECT_EQ(ReadFile("mem:/f"), "0123456789ab");

    FileAccessor truncating;
    // Opening for writing empties an existing file at once: the 12 bytes are gone before anything
    // is written.
    ASSERT_TRUE(truncating.Open("mem:/f", kFileOpenWrite));
    EXPECT_EQ(truncating.Size(), 0u);
    truncating.Close();

    FileEntry bad("mem:/f");
    // A mode the handler does not know is refused, again without an error on the entry.
    EXPECT_FALSE(m_Memory->Open(bad, 7, 0));
    EXPECT_EQ(bad.GetError(), kFileErrorNone);
}

TEST_F(MemoryFileSystemTest, DirectoriesOpenAsEmptyFilesForReadingOnly)
{
    FileEntry dir("mem:/d");
    ASSERT_TRUE(dir.CreateDirectory());
    // Creating a directory that already exists counts as a failure, so false here does not mean
    // the directory is absent.
    EXPECT_FALSE(dir.CreateDirectory());
    EXPECT_TRUE(dir.IsDirectory());
    EXPECT_TRUE(dir.Exists());
    FileAccessor asFile;
    EXPECT_FALSE(asFile.Open("mem:/d", kFileOpenWrite));
    FileAccessor reading;
    ASSERT_TRUE(reading.Open("mem:/d", kFileOpenRead));
    EXPECT_EQ(reading.Size(), 0u);
    reading.Close();
    EXPECT_TRUE(dir.IsDirectory()); // still a directory
    FileAccessor root;
    EXPECT_FALSE(root.Open("mem:/", kFileOpenWrite)); // the root never becomes a file
}

TEST_F(MemoryFileSystemTest, SeekCountsBackFromTheEndAndRefusesTargetsOutside)
{
    WriteFile("mem:/s", std::string(100, 'x'));
    FileAccessor file;
    ASSERT_TRUE(file.Open("mem:/s", kFileOpenReadWrite));
    // The cases share one open file and run in order, each starting where the one before left the
    // position. Offsets from the end count backwards: 1 gives 100 - 1 = 99, while 101 would give
    // -1 and is refused. Position 100, just past the last byte, is allowed, and a refused seek
    // leaves the position alone. Reordering the rows changes the expected values.
    struct Case
    {
        int64_t offset;
        int origin;
        bool ok;
        uint64_t position;
    } cases[] = {
        {0, kSeekEnd, true, 100},  {1, kSeekEnd, true, 99},        {101, kSeekEnd, false, 99},
        {-1, kSeekEnd, false, 99}, {-99, kSeekCurrent, true, 0},   {-1, kSeekCurrent, false, 0},
        {100, kSeekBegin, true, 100}, {101, kSeekBegin, false, 100}, {-50, kSeekCurrent, true, 50},
        {51, kSeekCurrent, false, 50}, {INT64_MIN, kSeekCurrent, false, 50},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(file.Seek(c.offset, c.origin), c.ok) << c.offset << " from " << c.origin;
        EXPECT_EQ(file.Position(), c.position) << c.offset << " from " << c.origin;
    }
}

TEST_F(MemoryFileSystemTest, DeleteWalksOnlyTheDirectorysOwnChildren)
{
    FileEntry a("mem:/a");
    ASSERT_TRUE(a.CreateDirectory());
    FileEntry ab("mem:/ab");
    ASSERT_TRUE(ab.CreateFile());
    // "ab" begins with the text "a" but is no child of it, so the directory counts as empty and a
    // plain delete succeeds.
    EXPECT_TRUE(a.Delete(false)); // "ab" is a sibling
    EXPECT_TRUE(ab.Exists());

    ASSERT_TRUE(a.CreateDirectory());
    WriteFile("mem:/a/x", "1");
    // '.' sorts just before '/', so the keys run "a", "a.txt", "a/sub/y", "a/x". A walk that
    // stopped at the first key that is not a child would miss the real children.
    WriteFile("mem:/a.txt", "sibling"); // sorts between "a" and "a/x"
    WriteFile("mem:/a/sub/y", "2");
    // Without the recursive flag a directory that has children is refused as a whole, and the
    // children stay.
    EXPECT_FALSE(a.Delete(false));
    EXPECT_TRUE(FileEntry("mem:/a/x").Exists());
    EXPECT_TRUE(a.Delete(true));
    EXPECT_FALSE(FileEntry("mem:/a/x").Exists());
    EXPECT_FALSE(FileEntry("mem:/a/sub/y").Exists());
    EXPECT_EQ(ReadFile("mem:/a.txt"), "sibling");
    EXPECT_TRUE(ab.Exists());

    FileEntry root("mem:/");
    // The root cannot be deleted even recursively, and deleting a path with no node fails too.
    EXPECT_FALSE(root.Delete(true));
    EXPECT_FALSE(FileEntry("mem:/none").Delete(true));
}

TEST_F(MemoryFileSystemTest, FilesOpenOnADeletedOrMovedNodeKeepTheirData)
{
    WriteFile("mem:/keep", "bytes");
    FileAccessor reader;
    ASSERT_TRUE(reader.Open("mem:/keep", kFileOpenRead));
    // An open reader does not block the delete. The accessor goes on reading the bytes after the
    // path has lost its node, and closing it still succeeds.
    ASSERT_TRUE(FileEntry("mem:/keep").Delete(false));
    char buffer[8] = {};
    uint64_t got = 0;
    ASSERT_TRUE(reader.ReadAt(0, 5, buffer, got));
    EXPECT_EQ(std::string(buffer, size_t(got)), "bytes");
    EXPECT_TRUE(reader.Close());
}

TEST_F(MemoryFileSystemTest, MoveReplacesFilesAndRefusesDirectoriesAndItself)
{
    WriteFile("mem:/src", "new");
    WriteFile("mem:/dst", "old contents");
    FileEntry src("mem:/src"), dst("mem:/dst");
    // Source and destination with the same key are refused; the move just below shows the file is
    // still there afterwards.
    EXPECT_FALSE(m_Memory->Move(src, src));
    ASSERT_TRUE(m_Memory->Move(src, dst));
    EXPECT_FALSE(src.Exists());
    EXPECT_EQ(ReadFile("mem:/dst"), "new");

    FileEntry fresh("mem:/fresh");
    ASSERT_TRUE(m_Memory->Move(dst, fresh));
    EXPECT_EQ(ReadFile("mem:/fresh"), "new");

    FileEntry dir("mem:/dir");
    ASSERT_TRUE(dir.CreateDirectory());
    EXPECT_FALSE(m_Memory->Move(dir, dst));
    EXPECT_FALSE(m_Memory->Move(fresh, dir)); // onto a directory
    FileAccessor writer;
    WriteFile("mem:/busy", "b");
    ASSERT_TRUE(writer.Open("mem:/busy", kFileOpenReadWrite));
    FileEntry busy("mem:/busy");
    EXPECT_FALSE(m_Memory->Move(fresh, busy)); // onto a file open for writing
    // After the refused moves onto a directory and onto a file open for writing, the source still
    // has its contents.
    EXPECT_EQ(ReadFile("mem:/fresh"), "new");
}

TEST_F(MemoryFileSystemTest, EnumerateListsChildrenWithoutSiblingsThatSortBetween)
{
    FileEntry("mem:/a").CreateDirectory();
    WriteFile("mem:/a/x", "1");
    WriteFile("mem:/a/sub/y", "2");
    WriteFile("mem:/a.txt", "3");
    WriteFile("mem:/ab", "4");
    FileEntry("mem:/").CreateDirectory(); // the root's own node is never listed

    // "a/sub/y" lies one level too deep for a plain listing, and "a/sub" is not reported in its
    // place because no node was made for it.
    EXPECT_EQ(List("mem:/a", false), (std::vector<std::string>{"mem:/a/x"}));
    EXPECT_EQ(List("mem:/a", true), (std::vector<std::string>{"mem:/a/sub/y", "mem:/a/x"}));
    EXPECT_EQ(List("mem:/", false), (std::vector<std::string>{"mem:/a/", "mem:/a.txt", "mem:/ab"}));
    // The five are "a", "a.txt", "a/sub/y", "a/x" and "ab"; the root's own node would make a
    // sixth.
    EXPECT_EQ(List("mem:/", true).size(), 5u);
    EXPECT_EQ(List("a", false), (std::vector<std::string>{"a/x"})); // relative path: relative results

    bool ok = true;
    EXPECT_TRUE(List("mem:/a/sub", false, &ok).empty()); // "a/sub" has no node of its own
    EXPECT_FALSE(ok);
}

// A listed path longer than an entry holds is left out with an error and the listing fails; cutting it
// would list a file that does not exist.
TEST_F(MemoryFileSystemTest, ListingRefusesPathsTooLongForAnEntry)
{
    // "mem:" and 1035 characters fit an entry; the listing spells it "mem:/" and the same 1035.
    const std::string name(kMaxFilePathLength - 4, 'n');
    // The prefix of 4 and the 1035 characters make 1039, which still fits; the extra slash in the
    // listing makes 1040, which does not.
    WriteFile(("mem:" + name).c_str(), "long");
    WriteFile("mem:/short", "short");
    bool ok = true;
    EXPECT_EQ(List("mem:/", false, &ok), (std::vector<std::string>{"mem:/short"}));
    EXPECT_FALSE(ok);
    EXPECT_EQ(List("", false, &ok), (std::vector<std::string>{name, "short"})); // relative results fit
    EXPECT_TRUE(ok);
}

TEST_F(MemoryFileSystemTest, SizesAndParentsAnswerWithoutAnOpenFile)
{
    WriteFile("mem:/p/q", "12345");
    FileEntry q("mem:/p/q");
    EXPECT_EQ(m_Memory->Size(q), 5u);
    EXPECT_EQ(q.Size(), 5u);
    LabelledString parent;
    // The parent path is filled in even when the result is false. The result tells whether the
    // parent has a node, so it turns true once "mem:/p" is created.
    EXPECT_FALSE(m_Memory->GetParentPath("mem:/p/q", parent));
    EXPECT_EQ(parent, "mem:/p");
    FileEntry("mem:/p").CreateDirectory();
    EXPECT_TRUE(m_Memory->GetParentPath("mem:/p/q", parent));
    EXPECT_STREQ(m_Memory->GetLastComponent("mem:/p/q"), "q");
    EXPECT_STREQ(m_Memory->GetLastComponent("mem:a\\b"), "b");
    EXPECT_TRUE(m_Memory->GetModificationTime(q).IsZero());
    EXPECT_FALSE(FileEntry("mem:/none").Exists());
    // Explicit locking is refused by this handler, even for an existing file that nobody has open.
    EXPECT_FALSE(m_Memory->Lock(q, kFileLockExclusive));
    EXPECT_FALSE(m_Memory->Unlock(q));
}
