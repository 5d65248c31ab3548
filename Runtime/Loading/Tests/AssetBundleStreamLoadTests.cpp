/*
 * Feeds streamed bundle archives of several layouts into a load operation, piece by piece, and
 * checks what it stores and which result it reports, stopping short of making the bundle object. A
 * test writes an archive, makes an operation, feeds it and finishes it; only then are the result,
 * the storage folder and the cache state read. The stored archive is read back and compared with
 * the files that went in. Operations of one test share the current download cache, so an entry
 * stays held until its operation is released. Releasing stops the preload manager first.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "Runtime/Files/Archive/ArchiveStorageReader.h"
#include "Runtime/Files/FileEntry.h"
#include "Runtime/Loading/AssetBundles/AssetBundleLoadFromStreamAsyncOperation.h"
#include "Runtime/Loading/Preload/PreloadManager.h"
#include "Runtime/Loading/Tests/StreamedBundleTestSupport.h"
#include "Runtime/Network/DownloadCache.h"

namespace
{
// Never fetched: it is the source of the cache entry name and appears in the error texts.
const char* const kAssetBundleStreamLoadUrl = "http://example.invalid/bundles/level.bundle?v=7";

// Gives the tests a temporary cache and work folder and the helpers to make, feed and release an
// operation.
class AssetBundleStreamLoadTest : public ::testing::Test
{
protected:
    void SetUp() override { InstallDownloadCacheHooks(); }
    void TearDown() override { ReleasePreloadManager(); }

    /// A new operation set up as a download would: entry name, CRC and conversion thread.
    static AssetBundleLoadFromStreamAsyncOperation* MakeOperation(const char* entryName, uint32_t crc, bool threaded)
    {
        AssetBundleLoadFromStreamAsyncOperation* operation = new AssetBundleLoadFromStreamAsyncOperation(kAssetBundleStreamLoadUrl);
        // Name, CRC and threading are all set before the first piece, since they decide where the
        // data goes and how it is converted and checked.
        operation->SetCacheEntryName(entryName);
        operation->SetCRC(crc);
        operation->SetConvertInBackground(threaded);
        // The operation comes with two references, and the caller hands it to ReleaseBoth when
        // done.
        return operation;
    }
    /// Gives up the creator's references; a finished load's queued completion is discarded first (making the
    /// bundle is not what these tests look at).
    static void ReleaseBoth(AssetBundleLoadFromStreamAsyncOperation* operation)
    {
        StopPreloadManager();
        operation->Release();
        operation->Release();
    }
    /// Feeds all bytes in `piece`-sized pieces; false at the first refused piece.
    static bool FeedAll(AssetBundleLoadFromStreamAsyncOperation& operation, const std::vector<uint8_t>& bytes,
                        size_t piece)
    {
        // The last piece is cut to the remaining bytes: 1000 bytes in pieces of 333 go in as three
        // full pieces and one of 1.
        for (size_t at = 0; at < bytes.size(); at += piece)
            if (!operation.FeedData(bytes.data() + at, std::min(piece, bytes.size() - at)))
                return false;
        // Unlike a whole download this does not finish the data, so tests can tell a refused piece
        // from a refused finish.
        return true;
    }
    // A successful load has no error text, and building a string from a null pointer is undefined,
    // so null is given a visible form.
    static std::string Text(const char* text) { return text != nullptr ? text : "<null>"; }
    static bool Exists(const std::string& path)
    {
        // Sees files on disk only; memory folders need MemoryPathExists.
        struct stat info;
        return stat(path.c_str(), &info) == 0;
    }
    static size_t CountEntries(const std::string& folder)
    {
        // Stays 0 when the folder cannot be opened, so a folder that was never created counts as
        // empty.
        size_t count = 0;
        if (DIR* dir = opendir(folder.c_str()))
        {
            // The comparison adds 1 or 0. The entries "." and ".." are listed in any folder and
            // must not count.
            while (dirent* entry = readdir(dir))
                count += std::string(entry->d_name) != "." && std::string(entry->d_name) != "..";
            closedir(dir);
        }
        return count;
    }
    // Goes through the engine's own file layer, because the operating system knows nothing of
    // "mem:" paths.
    static bool MemoryPathExists(const std::string& path)
    {
        FileEntry entry(path.c_str());
        return entry.Exists();
    }

    // Holds the temporary folders for written archives and for the cache. As a member it exists
    // before SetUp runs and until after TearDown.
    StreamedBundleEnvironment environment;
};
} // namespace

// Crosses archive layouts with both storage places and with background conversion on and off.
// Whatever the layout, the files read back must equal those written.
TEST_F(AssetBundleStreamLoadTest, StoredArchiveReadsBackFromTheCacheOrFromMemory)
{
    struct Case
    {
        const char* label;
        StreamedBundleLayout layout;
        bool cached;
        bool threaded;
    };
    // Left at the defaults, which are the LZ4 chunks its label speaks of.
    StreamedBundleLayout lz4Chunks;
    StreamedBundleLayout plainChunks;
    plainChunks.codec = kCompressionNone;
    StreamedBundleLayout plainStream;
    plainStream.streamed = true;
    plainStream.codec = kCompressionNone;
    StreamedBundleLayout lzmaBlocks; // recompressed into LZ4 chunks
    lzmaBlocks.lzma = true;
    StreamedBundleLayout tablesAtEnd;
    // With the tables behind the data, the operation receives file contents before it knows how
    // they are divided.
    tablesAtEnd.blocksInfoFirst = false;
    const Case cases[] = {
        {"lz4 chunks copied, cached", lz4Chunks, true, true},
        {"plain chunks copied, in memory", plainChunks, false, true},
        {"plain stream copied, cached, unthreaded", plainStream, true, false},
        {"lzma blocks converted, cached, unthreaded", lzmaBlocks, true, false},
        {"lzma blocks converted, in memory", lzmaBlocks, false, true},
        {"tables at the end, cached", tablesAtEnd, true, true},
    };
    const std::string entryName = GetDownloadCacheManager().GetCurrentCache()->GetEntryName(kAssetBundleStreamLoadUrl, Hash128()).c_str();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        const StreamedBundle bundle = WriteStreamedBundle(environment.work / "bundle", TypicalBundleFiles(), c.layout);
        ASSERT_TRUE(bundle.ok);
        // The expected CRC is checked by the converter or, for a plain copy, by reading the stored file back.
        AssetBundleLoadFromStreamAsyncOperation* operation =
            MakeOperation(c.cached ? entryName.c_str() : "", bundle.crc, c.threaded);
        // Both references belong to the creator, which is why ReleaseBoth releases twice.
        EXPECT_EQ(operation->GetReferenceCount(), 2);
        ASSERT_TRUE(FeedAll(*operation, bundle.bytes, 333));
        ASSERT_TRUE(operation->FinishData()) << Text(operation->GetErrorMessage());
        EXPECT_EQ(operation->GetResult(), 0);
        EXPECT_EQ(operation->GetErrorMessage(), nullptr);
        // The nodes are read through this pointer on the next line, so a missing storage has to
        // stop the test here.
        ASSERT_NE(operation->GetArchiveStorage(), nullptr);
        EXPECT_EQ(operation->GetArchiveStorage()->GetNodes().size(), bundle.files.size());

        // Copied, because the folder is checked again after the operation has been released.
        const std::string folder = operation->GetArchiveFilePath().c_str();
        if (c.cached)
        {
            EXPECT_EQ(std::string(operation->GetCacheEntryName().c_str()), entryName);
            EXPECT_EQ(folder, environment.SharedFolder() + "/" + entryName);
            EXPECT_TRUE(operation->IsArchiveFileInCache());
            // After the commit neither the lock nor a temporary folder may remain, only the
            // finished entry.
            EXPECT_FALSE(Exists(folder + "/__lock"));
            EXPECT_EQ(CountEntries(environment.caches / "QuarnCache/Temp"), 0u);
        }
        else
        {
            EXPECT_TRUE(operation->GetCacheEntryName().empty());
            EXPECT_EQ(folder.rfind("mem:/CAB-0f1e2d3c", 0), 0u) << folder;
            EXPECT_FALSE(operation->IsArchiveFileInCache());
        }
        // The data file has the same name in the cache and in memory, so one way of reading serves
        // both.
        std::map<std::string, std::string> back = ReadBackArchive(folder + "/__data", bundle.Names());
        // A file missing from the archive comes back as an empty string and so differs from its
        // expected data. Comparing inside EXPECT_TRUE keeps the contents out of the failure
        // message.
        for (const ArchiveTestFile& file : bundle.files)
            EXPECT_TRUE(back[file.path] == file.data) << file.path;
        // After success the load takes no more data.
        EXPECT_FALSE(operation->FeedData(bundle.bytes.data(), 10));
        EXPECT_FALSE(operation->FinishData());

        ReleaseBoth(operation);
        // A memory folder goes with the operation; a cache entry stays for the next download.
        if (c.cached)
            EXPECT_TRUE(Exists(folder + "/__data"));
        else
            EXPECT_FALSE(MemoryPathExists(folder));
    }
}

// Runs a copied and a converted archive, because the CRC is computed at a different place for
// each, yet both must fail alike.
TEST_F(AssetBundleStreamLoadTest, WrongExpectedCRCFailsWithTheMismatchTextAndKeepsIt)
{
    StreamedBundleLayout copied;
    StreamedBundleLayout converted;
    converted.lzma = true;
    for (const StreamedBundleLayout& layout : {copied, converted})
    {
        SCOPED_TRACE(layout.lzma ? "converted" : "copied");
        const StreamedBundle bundle = WriteStreamedBundle(environment.work / "bundle", TypicalBundleFiles(), layout);
        ASSERT_TRUE(bundle.ok);
        // The exclusive or flips eight bits, so the expected value differs from the real one
        // whatever that is.
        AssetBundleLoadFromStreamAsyncOperation* operation = MakeOperation("", bundle.crc ^ 0x5A5A, true);
        // The pieces must all be accepted, as the CRC is not complete until the data has ended;
        // the refusal belongs to FinishData.
        ASSERT_TRUE(FeedAll(*operation, bundle.bytes, 1000));
        EXPECT_FALSE(operation->FinishData());
        EXPECT_EQ(operation->GetResult(), kAssetBundleLoadInvalidCRC);
        char expected[256];
        snprintf(expected, sizeof(expected),
                 "CRC Mismatch. Provided %x, calculated %x from data. Will not load AssetBundle '%s'",
                 bundle.crc ^ 0x5A5A, bundle.crc, kAssetBundleStreamLoadUrl);
        // The message names both CRCs and the address, which tells it apart from the standard text
        // for this code.
        EXPECT_EQ(Text(operation->GetErrorMessage()), expected);
        EXPECT_EQ(operation->GetArchiveStorage(), nullptr);
        // A later failure leaves the first code and text.
        EXPECT_FALSE(operation->FinishData());
        EXPECT_FALSE(operation->FeedData(bundle.bytes.data(), 10));
        EXPECT_EQ(operation->GetResult(), kAssetBundleLoadInvalidCRC);
        EXPECT_EQ(Text(operation->GetErrorMessage()), expected);
        ReleaseBoth(operation);
    }
}

// A bundle with no file marked as serialized can be turned down from its directory alone, without
// receiving the rest of the data.
TEST_F(AssetBundleStreamLoadTest, ArchiveWithoutSerializedFileIsRefusedOnceItsDirectoryIsKnown)
{
    std::vector<ArchiveTestFile> files = TypicalBundleFiles();
    // Clearing the flags removes the mark of a serialized file while the names and contents stay
    // as they were.
    for (ArchiveTestFile& file : files)
        file.flags = 0;
    const StreamedBundle bundle = WriteStreamedBundle(environment.work / "bundle", files);
    ASSERT_TRUE(bundle.ok);
    AssetBundleLoadFromStreamAsyncOperation* operation = MakeOperation("", 0, false);
    // Unthreaded, the piece that completes the tables is the one refused, long before the data ends.
    size_t refusedAt = 0;
    for (size_t at = 0; at < bundle.bytes.size(); at += 50)
    {
        if (!operation->FeedData(bundle.bytes.data() + at, std::min<size_t>(50, bundle.bytes.size() - at)))
        {
            // Counts the bytes up to the end of the refused piece: a refusal of the piece starting
            // at 100 gives 150.
            refusedAt = at + 50;
            break;
        }
    }
    EXPECT_GT(refusedAt, 0u);
    // Proves that the refusal came early, from the tables and not from the end of the data.
    EXPECT_LT(refusedAt, bundle.bytes.size() / 2);
    EXPECT_EQ(operation->GetResult(), kAssetBundleLoadNotValid);
    EXPECT_EQ(Text(operation->GetErrorMessage()), std::string("The '") + kAssetBundleStreamLoadUrl + "' file is not a valid AssetBundle.");
    // Finishing after the refusal fails too, and the next line shows that the first code was kept.
    EXPECT_FALSE(operation->FinishData());
    EXPECT_EQ(operation->GetResult(), kAssetBundleLoadNotValid);
    ReleaseBoth(operation);
}

// The archive and its CRC are good, so only the entry name can keep the data out of the cache. A
// bad name costs the caching, not the download.
TEST_F(AssetBundleStreamLoadTest, EntryNamesThatAreNotOneComponentFallBackToMemory)
{
    const StreamedBundle bundle = WriteStreamedBundle(environment.work / "bundle", TypicalBundleFiles());
    ASSERT_TRUE(bundle.ok);
    // The names hold separators of both kinds, parent and current folder, an absolute path and the
    // prefix of another file system, any of which could lead outside the entry's folder.
    for (const char* name : {"../escape", "a/b", "..", ".", "x\\..\\y", "/absolute", "mem:"})
    {
        SCOPED_TRACE(name);
        AssetBundleLoadFromStreamAsyncOperation* operation = MakeOperation(name, bundle.crc, true);
        ASSERT_TRUE(FeedAll(*operation, bundle.bytes, 4096));
        ASSERT_TRUE(operation->FinishData()) << Text(operation->GetErrorMessage());
        // Not cached: the name is cleared and the data lives in memory.
        EXPECT_TRUE(operation->GetCacheEntryName().empty());
        EXPECT_EQ(std::string(operation->GetArchiveFilePath().c_str()).rfind("mem:/", 0), 0u);
        ReleaseBoth(operation);
    }
    // Nothing was written into or beside the cache.
    EXPECT_FALSE(Exists(environment.caches / "QuarnCache/escape"));
    // Seen from the folder of shared entries, "../escape" ends in "QuarnCache"; this line looks
    // one level further up. The last check covers names that would have stayed inside.
    EXPECT_FALSE(Exists(environment.caches / "escape"));
    EXPECT_EQ(CountEntries(environment.SharedFolder()), 0u);
}

// Downloads the same entry twice with different contents and expects the newer one to be read
// back.
TEST_F(AssetBundleStreamLoadTest, SecondDownloadOfAnEntryReplacesTheCachedOne)
{
    const std::string name = GetDownloadCacheManager().GetCurrentCache()->GetEntryName(kAssetBundleStreamLoadUrl, Hash128()).c_str();
    std::vector<ArchiveTestFile> files = TypicalBundleFiles();
    for (int round = 0; round < 2; ++round)
    {
        // Both rounds use 30000 bytes and differ only in the pattern, 20 and then 21, so the
        // contents and not the size show which one is stored.
        files[0].data = PatternData(30000, 20 + round);
        const StreamedBundle bundle = WriteStreamedBundle(environment.work / "bundle", files);
        ASSERT_TRUE(bundle.ok);
        AssetBundleLoadFromStreamAsyncOperation* operation = MakeOperation(name.c_str(), bundle.crc, true);
        ASSERT_TRUE(FeedAll(*operation, bundle.bytes, 2000));
        ASSERT_TRUE(operation->FinishData()) << Text(operation->GetErrorMessage());
        EXPECT_FALSE(operation->GetCacheEntryName().empty());
        // Released before the next round, because an entry still held would send the second
        // download to memory.
        ReleaseBoth(operation);
        std::map<std::string, std::string> back =
            ReadBackArchive(environment.SharedFolder() + "/" + name + "/__data", {files[0].path});
        EXPECT_TRUE(back[files[0].path] == files[0].data) << "round " << round;
    }
}

// Follows one entry while it is held, through failed replacements and finally through a good one.
// Pattern 1 marks the original contents and pattern 2 the replacement.
TEST_F(AssetBundleStreamLoadTest, AnEntryInUseIsKeptAndFailedCachedDownloadsLeaveNothingOnDisk)
{
    const std::string name = GetDownloadCacheManager().GetCurrentCache()->GetEntryName(kAssetBundleStreamLoadUrl, Hash128()).c_str();
    const std::string entryData = environment.SharedFolder() + "/" + name + "/__data";
    const std::string temp = environment.caches / "QuarnCache/Temp";
    std::vector<ArchiveTestFile> files = TypicalBundleFiles();
    // Changes the shared file list, so after a second call the list no longer describes the first
    // bundle.
    auto bundleOf = [&](int pattern) {
        files[0].data = PatternData(30000, pattern);
        return WriteStreamedBundle(environment.work / "bundle", files);
    };
    // Compares with a newly made pattern and not with the file list, which bundleOf may have
    // changed since the entry was written.
    auto entryHolds = [&](int pattern) {
        std::map<std::string, std::string> back = ReadBackArchive(entryData, {files[0].path});
        return back[files[0].path] == PatternData(30000, pattern);
    };

    // A cached load holds its entry; a second download of it meanwhile is not cached and leaves it alone.
    const StreamedBundle first = bundleOf(1);
    ASSERT_TRUE(first.ok);
    // Not released until the second download has finished, which keeps the entry in use all that
    // time.
    AssetBundleLoadFromStreamAsyncOperation* holder = MakeOperation(name.c_str(), first.crc, true);
    ASSERT_TRUE(FeedAll(*holder, first.bytes, 2000));
    ASSERT_TRUE(holder->FinishData()) << Text(holder->GetErrorMessage());
    const StreamedBundle second = bundleOf(2);
    ASSERT_TRUE(second.ok);
    AssetBundleLoadFromStreamAsyncOperation* meanwhile = MakeOperation(name.c_str(), second.crc, true);
    ASSERT_TRUE(FeedAll(*meanwhile, second.bytes, 2000));
    ASSERT_TRUE(meanwhile->FinishData()) << Text(meanwhile->GetErrorMessage());
    // The second load succeeds but loses its entry name: its data went to memory.
    EXPECT_TRUE(meanwhile->GetCacheEntryName().empty());
    EXPECT_FALSE(meanwhile->IsArchiveFileInCache());
    EXPECT_TRUE(entryHolds(1));
    ReleaseBoth(meanwhile);
    ReleaseBoth(holder);
    // Looked at again after both releases, since letting go of the memory copy or of the entry
    // must not change what is cached.
    EXPECT_TRUE(entryHolds(1));

    // A cached download that fails (a wrong CRC, data cut short) removes what it wrote and leaves the
    // entry it would have replaced.
    const struct
    {
        const char* what;
        bool wrongCrc;
        size_t fed;
    } failures[] = {{"wrong CRC", true, second.bytes.size()}, {"cut short", false, second.bytes.size() / 2}};
    // Both failures use the second bundle, so a partial replacement would show as pattern 2 or as
    // unreadable data in the entry.
    for (const auto& failure : failures)
    {
        SCOPED_TRACE(failure.what);
        AssetBundleLoadFromStreamAsyncOperation* operation =
            MakeOperation(name.c_str(), failure.wrongCrc ? second.crc ^ 0x5A5A : second.crc, true);
        const std::vector<uint8_t> fed(second.bytes.begin(), second.bytes.begin() + ptrdiff_t(failure.fed));
        // The answer is not used: whether a piece is refused or not, the checks below need only
        // the failed finish and its code.
        FeedAll(*operation, fed, 2000);
        EXPECT_FALSE(operation->FinishData());
        EXPECT_NE(operation->GetResult(), 0);
        // Checked before the release and again after it: the failure itself cleans up, and does
        // not leave that to the end of the operation.
        EXPECT_EQ(CountEntries(temp), 0u);
        ReleaseBoth(operation);
        EXPECT_EQ(CountEntries(temp), 0u);
        EXPECT_TRUE(entryHolds(1));
    }

    // Released, the entry is replaced by the next download once that one is committed.
    AssetBundleLoadFromStreamAsyncOperation* replacing = MakeOperation(name.c_str(), second.crc, true);
    ASSERT_TRUE(FeedAll(*replacing, second.bytes, 2000));
    ASSERT_TRUE(replacing->FinishData()) << Text(replacing->GetErrorMessage());
    EXPECT_FALSE(replacing->GetCacheEntryName().empty());
    ReleaseBoth(replacing);
    EXPECT_TRUE(entryHolds(2));
    EXPECT_EQ(CountEntries(temp), 0u);
}

// Tests the results without any archive: first the text for each code, then which code and text an
// operation keeps.
TEST_F(AssetBundleStreamLoadTest, ResultsKeepTheFirstCodeAndStandardTexts)
{
    struct Case
    {
        int32_t code;
        const char* text;
    };
    // The codes are written as plain numbers, so a changed constant would show up here as a wrong
    // text. The last one, 42, has no text of its own and gets the internal error.
    const Case cases[] = {
        {1, "Cancelled loading AssetBundle 'u'."},
        {2, "AssetBundle 'u' has invalid crc!"},
        {3, "Failed to initialize cache for the AssetBundle 'u'."},
        {4, "The 'u' file is not a valid AssetBundle."},
        {5, "The AssetBundle 'u' can't be loaded because it doesn't have serialized data."},
        {6, "The AssetBundle 'u' can't be loaded because it was not built with the right version or build target."},
        {7, "The AssetBundle 'u' can't be loaded because another AssetBundle with the same files is already loaded."},
        {8, "Failed to read data for the AssetBundle 'u'."},
        {9, "Failed to decompress data for the AssetBundle 'u'."},
        {42, "The AssetBundle 'u' can't be loaded because of internal error."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(AssetBundleLoadFromAsyncOperation::FormatErrorMessage(c.code, "u").c_str()), c.text);
    EXPECT_TRUE(AssetBundleLoadFromAsyncOperation::FormatErrorMessage(0, "u").empty());

    AssetBundleLoadFromStreamAsyncOperation* operation = new AssetBundleLoadFromStreamAsyncOperation("u");
    EXPECT_EQ(operation->GetErrorMessage(), nullptr);
    // Zero is no failure: its text is dropped, and the operation remains open for the first real
    // code.
    operation->SetResult(0, "ignored");
    EXPECT_EQ(operation->GetResult(), 0);
    // Set without a text, so the standard one for code 3 is filled in with the operation's name.
    // The later 9 changes neither the code nor the text.
    operation->SetResult(3);
    operation->SetResult(9, "a later failure");
    EXPECT_EQ(operation->GetResult(), 3);
    EXPECT_EQ(Text(operation->GetErrorMessage()), "Failed to initialize cache for the AssetBundle 'u'.");
    ReleaseBoth(operation);

    // Finishing without any received piece fails as a decompression failure.
    operation = new AssetBundleLoadFromStreamAsyncOperation("u");
    EXPECT_FALSE(operation->FinishData());
    EXPECT_EQ(operation->GetResult(), kAssetBundleLoadDecompressFailed);
    ReleaseBoth(operation);
}
