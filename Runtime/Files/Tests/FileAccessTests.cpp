/*
 * Checks the file access layer (whole-file helpers, FileHandle, FileAccessor, path queries and
 * IFileAdapter) against a real temporary folder and a scripted in-memory handler. The fixture
 * builds a new file system for each test and mounts the fake under "fake:". Disk paths come from
 * Path(), while "fake:" paths reach failures that a disk does not produce on demand. Console and
 * log output is collected through hooks into globals, which a test clears before use and TearDown
 * unhooks.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdarg>
#include <cstring>
#include <string>

#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileHandle.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Files/IFile.h"
#include "Runtime/Files/IFileAdapter.h"
#include "Runtime/Files/Tests/FakeFileHandler.h"
#include "Runtime/Files/Tests/TemporaryFolder.h"

namespace
{
std::string g_FileAccessConsole;
int FileAccessCaptureConsole(int, const char* format, va_list args)
{
    char buffer[4096];
    // vsnprintf cuts longer messages to the buffer and still terminates them, so the append is
    // bounded.
    vsnprintf(buffer, sizeof(buffer), format, args);
    g_FileAccessConsole += buffer;
    return 0;
}

std::string g_Logged;
void FileAccessCaptureLog(const char* message, std::string&, std::string&, int32_t, std::string&, int32_t&, int32_t, int32_t)
{
    g_Logged += message;
    // The line break keeps messages apart, so a search cannot match across two of them.
    g_Logged += "\n";
}

/// The file system with a temporary folder on disk and a scripted handler under "fake:".
class FileAccessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.IsValid());
        // The file system has to exist before GetFileSystem() can mount the fake on it.
        CreateFileSystem();
        GetFileSystem().MountHandler(&fake);
    }
    void TearDown() override
    {
        // TearDown also runs after a failed ASSERT in the test body, so a hook set by one test
        // does not reach the next.
        SetConsolePrintHook(nullptr);
        SetLogPreprocessHook(nullptr);
        // The fake is a fixture member and outlives this call; it is unmounted while the file
        // system still exists.
        GetFileSystem().UnmountHandler(&fake);
        DestroyFileSystem();
    }
    std::string Path(const char* name) const { return folder / name; }

    TemporaryFolder folder;
    FakeFileHandler fake{"fake:"};
};

/// An IFile over a string, counting its own destruction.
class StringFile : public IFile
{
public:
    // The counter is written by the destructor, so it must outlive this object.
    StringFile(std::string text, int* destroyed) : m_Text(std::move(text)), m_Destroyed(destroyed) {}
    ~StringFile() override { ++*m_Destroyed; }
    bool IsOpen() override { return true; }
    bool Close() override { return true; }
    bool ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t& bytesRead) override
    {
        m_Position = position;
        return Read(size, buffer, bytesRead);
    }
    bool Read(uint64_t size, void* buffer, uint64_t& bytesRead) override
    {
        uint64_t left = m_Position < m_Text.size() ? m_Text.size() - m_Position : 0;
        // From position 8 of a 13-byte text, 5 bytes are left: asking for 5 gives 5 and asking for
        // 6 also gives 5. Both return true.
        bytesRead = size < left ? size : left;
        std::memcpy(buffer, m_Text.data() + m_Position, bytesRead);
        m_Position += bytesRead;
        return true;
    }
    // The comma expression sets written to 0 first and then yields false, so callers never see a
    // stale count.
    bool WriteAt(uint64_t, uint64_t, const void*, uint64_t& written) override { return (written = 0), false; }
    bool Write(uint64_t, const void*, uint64_t& written) override { return (written = 0), false; }
    // The origin argument is ignored and the offset is taken as an absolute position.
    bool Seek(int64_t offset, int) override { return (m_Position = uint64_t(offset)), true; }
    uint64_t Position() override { return m_Position; }
    bool SetSize(uint64_t) override { return false; }
    uint64_t Size() override { return m_Text.size(); }

private:
    std::string m_Text;
    uint64_t m_Position = 0;
    int* m_Destroyed;
};
} // namespace

TEST_F(FileAccessTest, ReadStringFromFileHandlesEmptyMissingAndFullFiles)
{
    // A marker value: a failed read must leave the caller's string alone, while reading an empty
    // file must clear it.
    std::string text = "untouched";
    EXPECT_FALSE(ReadStringFromFile(text, Path("missing").c_str()));
    EXPECT_EQ(text, "untouched");

    folder.WriteFile("empty", "");
    EXPECT_TRUE(ReadStringFromFile(text, Path("empty").c_str()));
    EXPECT_EQ(text, "");

    std::string contents(70000, 'q');
    // Only the last byte differs, so a read that drops or replaces the tail of a large file is
    // noticed.
    contents[69999] = 'z';
    folder.WriteFile("full", contents);
    EXPECT_TRUE(ReadStringFromFile(text, Path("full").c_str()));
    EXPECT_EQ(text, contents);
}

TEST_F(FileAccessTest, WritesThatLoseBytesReportFailure)
{
    // A write that stores fewer bytes than asked, without an error, must not count as success.
    fake.writeLimit = 9;
    // The fake stores 9 of 10 bytes and returns true, so the helper can only notice the loss by
    // comparing the written count.
    EXPECT_FALSE(WriteBytesToFile("0123456789", 10, "fake:/short"));
    EXPECT_EQ(fake.files["fake:/short"], "012345678");

    FileHandle handle;
    ASSERT_TRUE(handle.Open("fake:/handle", kFileOpenWrite));
    EXPECT_FALSE(handle.Write("0123456789", 10));
    // The bytes that were stored still move the position: 9 after the short write, then 9 + 2 = 11
    // after the next one.
    EXPECT_EQ(handle.GetPosition(), 9u);
    fake.writeLimit = ~uint64_t(0);
    EXPECT_TRUE(handle.Write("ab", 2));
    EXPECT_EQ(handle.GetPosition(), 11u);
    EXPECT_TRUE(handle.Close());

    // A close that fails (buffered bytes not stored) is a failed write too.
    fake.closeSucceeds = false;
    // All 3 bytes are stored here, so the failure can come only from the result of Close.
    EXPECT_FALSE(WriteBytesToFile("abc", 3, "fake:/closefails"));
    fake.closeSucceeds = true;

    EXPECT_TRUE(WriteBytesToFile("hello", 5, Path("disk").c_str()));
    EXPECT_EQ(TemporaryFolder::ReadFile(Path("disk")), "hello");
    // The parent folders do not exist, and the helper does not create them.
    EXPECT_FALSE(WriteBytesToFile("hello", 5, Path("no/such/dir/file").c_str()));
}

TEST_F(FileAccessTest, ReadFromFileNeedsEveryRequestedByte)
{
    folder.WriteFile("ten", "0123456789");
    char buffer[8] = {};
    // Offset 6 plus 4 bytes ends exactly at the file's size of 10, the last range that can be read
    // in full.
    EXPECT_TRUE(ReadFromFile(Path("ten").c_str(), buffer, 6, 4));
    EXPECT_EQ(std::string(buffer, 4), "6789");
    EXPECT_FALSE(ReadFromFile(Path("ten").c_str(), buffer, 8, 4)); // only 2 bytes exist there
    EXPECT_FALSE(ReadFromFile(Path("missing").c_str(), buffer, 0, 4));
}

TEST_F(FileAccessTest, FileHandleReadsTrackThePositionAndRetriedOpensGiveUp)
{
    folder.WriteFile("data", "abcdefgh");
    FileHandle handle;
    ASSERT_TRUE(handle.Open(Path("data").c_str(), kFileOpenRead));
    EXPECT_TRUE(handle.IsOpen());
    EXPECT_EQ(handle.Size(), 8u);
    char buffer[8];
    EXPECT_EQ(handle.Read(buffer, 3), 3u);
    EXPECT_EQ(handle.GetPosition(), 3u);
    // Two bytes remain from offset 6 of 8, so the handle returns a short count rather than an
    // error. The position becomes 6 + 2 = 8.
    EXPECT_EQ(handle.ReadAt(6, buffer, 5), 2u);
    EXPECT_EQ(std::string(buffer, 2), "gh");
    EXPECT_EQ(handle.GetPosition(), 8u);

    // Reopening a handle on a path that cannot be opened: 5 tries, 4 sleeps of 0.2 s, closed afterwards.
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(handle.Open(Path("missing").c_str(), kFileOpenRead, kFileHandleRetryOpen));
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Four sleeps of 0.2 s make 0.8 s. The lower bound leaves a little room for timer error and
    // the upper one for a slow machine.
    EXPECT_GE(seconds, 0.75);
    EXPECT_LT(seconds, 1.5);
    EXPECT_FALSE(handle.IsOpen());
    // A handle without a file reads 0 bytes, and closing it counts as success.
    EXPECT_EQ(handle.Read(buffer, 1), 0u);
    EXPECT_TRUE(handle.Close());

    fake.openCount = 0;
    EXPECT_FALSE(handle.Open("fake:/missing", kFileOpenRead, 0));
    // Without the retry flag there is exactly one attempt.
    EXPECT_EQ(fake.openCount, 1);
}

TEST_F(FileAccessTest, FailingCloseOfAHandleIsLoggedWithThePath)
{
    SetLogPreprocessHook(FileAccessCaptureLog);
    g_Logged.clear();
    FileHandle handle;
    ASSERT_TRUE(handle.Open("fake:/x", kFileOpenWrite));
    // Set only after the open, so that the failure belongs to the handle's own Close.
    fake.closeSucceeds = false;
    EXPECT_FALSE(handle.Close());
    // The handle lets go of its file even though the close failed, so the caller cannot try the
    // close again.
    EXPECT_FALSE(handle.IsOpen());
    // Searches instead of comparing the whole log, because other messages may be captured as well.
    EXPECT_NE(g_Logged.find("Closing file fake:/x"), std::string::npos) << g_Logged;
}

TEST_F(FileAccessTest, AccessorWhoseOpenFailedStaysOpenAndClosesHarmlessly)
{
    FileAccessor accessor;
    EXPECT_FALSE(accessor.IsOpen());
    EXPECT_TRUE(accessor.Close());
    EXPECT_FALSE(accessor.Open(Path("missing").c_str(), kFileOpenRead));
    // IsOpen does not tell whether the file was opened; callers need the result of Open or the
    // entry's error.
    EXPECT_TRUE(accessor.IsOpen());
    EXPECT_EQ(accessor.GetEntry().GetError(), kFileErrorNotFound);
    // The results are not checked: the point is that closing is harmless after a failed open, and
    // harmless again when repeated.
    accessor.Close();
    accessor.Close();

    // The accessor works on its own copy: the caller's entry keeps no file.
    folder.WriteFile("abc", "abc");
    FileEntry entry(Path("abc").c_str());
    FileAccessor reader;
    ASSERT_TRUE(reader.Open(entry, kFileOpenRead));
    // The file lives in the accessor's entry only, so code that needs it must go through
    // GetEntry().
    EXPECT_EQ(entry.GetFile(), nullptr);
    EXPECT_NE(reader.GetEntry().GetFile(), nullptr);
    char buffer[3];
    uint64_t read = 0;
    EXPECT_TRUE(reader.Read(3, buffer, read));
    EXPECT_EQ(read, 3u);
    EXPECT_EQ(reader.Size(), 3u);
}

TEST_F(FileAccessTest, CreateDirectoryAtPathPrintsOnlyRealFailures)
{
    SetConsolePrintHook(FileAccessCaptureConsole);
    g_FileAccessConsole.clear();
    folder.WriteFile("file", "x");
    // A file already holds this name. The call fails, but prints nothing to the console.
    EXPECT_FALSE(CreateDirectoryAtPath(Path("file").c_str()));
    EXPECT_EQ(g_FileAccessConsole, "");

    EXPECT_TRUE(CreateDirectoryAtPath(Path("dir").c_str()));
    EXPECT_TRUE(DirectoryExistsAtPath(Path("dir").c_str()));
    EXPECT_FALSE(FileExistsAtPath(Path("dir").c_str()));
    EXPECT_TRUE(FileExistsAtPath(Path("file").c_str()));
    // An existing directory counts as success, so callers need not check for it first.
    EXPECT_TRUE(CreateDirectoryAtPath(Path("dir").c_str()));
    EXPECT_EQ(g_FileAccessConsole, "");

    // The parent is missing, which is the case that gets printed. The text after "failed: " is
    // empty here.
    EXPECT_FALSE(CreateDirectoryAtPath(Path("no/such").c_str()));
    EXPECT_EQ(g_FileAccessConsole, "CreateDirectory '" + Path("no/such") + "' failed: \n");
}

namespace
{
/// A handler on which another thread creates the queried directory right after every query of its state.
class AppearingDirectoryHandler : public FakeFileHandler
{
public:
    AppearingDirectoryHandler() : FakeFileHandler("race:") {}
    // The base class's answer is worked out as an argument, before Appear adds the directory, so
    // each query reports the state from before the change.
    bool IsDirectory(FileEntry& entry) override { return Appear(entry, FakeFileHandler::IsDirectory(entry)); }
    bool Exists(FileEntry& entry) override { return Appear(entry, FakeFileHandler::Exists(entry)); }

private:
    bool Appear(FileEntry& entry, bool answer)
    {
        directories[entry.GetPath()] = true;
        return answer;
    }
};
} // namespace

// "Is it a file" is one question: asked as "is it a directory" and then "does it exist", a directory
// created between the two reads as a file.
TEST_F(FileAccessTest, FileExistsAtPathAnswersFromOneQuery)
{
    AppearingDirectoryHandler race;
    GetFileSystem().MountHandler(&race);
    // Asking twice would go wrong here: IsDirectory says false, the directory appears, and Exists
    // then says true, which together look like a file.
    EXPECT_FALSE(FileExistsAtPath("race:/dir"));
    EXPECT_FALSE(FileExistsAtPath("race:/dir")); // now a directory
    EXPECT_TRUE(DirectoryExistsAtPath("race:/dir"));
    // The handler is local to this test, so it must be unmounted before it goes out of scope.
    GetFileSystem().UnmountHandler(&race);

    // Every handler answers in one look: files, directories and missing paths on disk and in memory.
    folder.WriteFile("file", "x");
    ASSERT_TRUE(CreateDirectoryAtPath(Path("dir").c_str()));
    FileAccessor memoryFile;
    // The first call mounts the memory handler; until then "mem:" paths go to the local handler.
    GetFileSystem().GetMemoryFileSystem();
    ASSERT_TRUE(memoryFile.Open("mem:/file", kFileOpenWrite));
    ASSERT_TRUE(memoryFile.Close());
    ASSERT_TRUE(FileEntry("mem:/dir").CreateDirectory());
    fake.files["fake:/file"] = "x";
    const std::pair<std::string, FileEntryKind> cases[] = {
        {Path("file"), kFileEntryFile},   {Path("dir"), kFileEntryDirectory}, {Path("none"), kFileEntryMissing},
        {"mem:/file", kFileEntryFile},    {"mem:/dir", kFileEntryDirectory},  {"mem:/none", kFileEntryMissing},
        {"fake:/file", kFileEntryFile},   {"fake:/none", kFileEntryMissing}};
    for (const auto& [path, kind] : cases)
    {
        // Adds the path to any failure message, since all cases share the same two checks.
        SCOPED_TRACE(path);
        EXPECT_EQ(FileEntry(path.c_str()).GetKind(), kind);
        EXPECT_EQ(FileExistsAtPath(path.c_str()), kind == kFileEntryFile);
    }
}

TEST_F(FileAccessTest, FolderContentsAreSortedAndAFailedListingIsReported)
{
    // Written in the order b, a, so the expected order cannot come from creation order.
    folder.WriteFile("b", "");
    folder.WriteFile("a", "");
    ASSERT_TRUE(CreateDirectoryAtPath(Path("c").c_str()));
    FilePathSet paths;
    EXPECT_TRUE(GetFolderContentsAtPath(folder.Path().c_str(), 0, paths));
    EXPECT_EQ(paths, (FilePathSet{Path("a"), Path("b"), Path("c")}));

    FilePathSet none;
    // A folder that cannot be listed returns false, which sets it apart from an empty one.
    EXPECT_FALSE(GetFolderContentsAtPath(Path("missing").c_str(), 0, none));
    EXPECT_TRUE(none.empty());

    EXPECT_EQ(GetFileLength(Path("a").c_str()), 0u);
    EXPECT_TRUE(PathExists(Path("c").c_str()));
    EXPECT_TRUE(DeletePathRecursive(Path("c").c_str()));
    EXPECT_FALSE(PathExists(Path("c").c_str()));
}

TEST_F(FileAccessTest, FileAdapterReadsAnIFileAndDeletesWhatItOwns)
{
    int destroyed = 0;
    {
        // The last argument, true, hands the StringFile over to the adapter, which deletes it on
        // close.
        FileEntry entry = IFileAdapter::CreateEntry(kMemFile, new (kLabelledNew, kMemFile, 16, "", __LINE__)
                                                                  StringFile("adapted bytes", &destroyed),
                                                    true);
        // No mounted handler is involved; the entry reaches its data through the access handler
        // alone.
        EXPECT_EQ(entry.GetHandler(), nullptr);
        FileAccessor accessor;
        ASSERT_TRUE(accessor.Open(entry, kFileOpenRead));
        EXPECT_EQ(accessor.Size(), 13u);
        char buffer[5];
        uint64_t read = 0;
        // "bytes" starts at offset 8 of the 13 characters, after "adapted" and the space.
        EXPECT_TRUE(accessor.ReadAt(8, 5, buffer, read));
        EXPECT_EQ(std::string(buffer, read), "bytes");
        EXPECT_TRUE(accessor.Close());
        // The access handler must be cleared along with the deletion, or the next Close and Read
        // would use a deleted adapter.
        EXPECT_EQ(accessor.GetEntry().GetAccessHandler(), nullptr);
        EXPECT_EQ(destroyed, 1);
        EXPECT_TRUE(accessor.Close()); // the adapter is gone: nothing left to close
        EXPECT_FALSE(accessor.Read(1, buffer, read));
    }
    // Leaving the scope destroys the entry and the accessor, and neither may delete the file a
    // second time.
    EXPECT_EQ(destroyed, 1);

    StringFile borrowed("kept", &destroyed);
    // With false the caller keeps ownership. The file is on the stack, so deleting it would be an
    // error; the count therefore stays at 1 after Close.
    FileEntry entry = IFileAdapter::CreateEntry(kMemFile, &borrowed, false);
    FileAccessor accessor;
    ASSERT_TRUE(accessor.Open(entry, kFileOpenRead));
    EXPECT_TRUE(accessor.Close());
    EXPECT_EQ(destroyed, 1);
}
