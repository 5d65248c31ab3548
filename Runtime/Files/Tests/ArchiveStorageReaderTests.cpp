/*
 * Runs ArchiveStorageReader over archives assembled in memory and compares what it returns with
 * the bytes that went in. A test builds an archive, either through the writer helpers or field by
 * field, then stores it in a temporary folder or behind a fake file handler and opens it. Damaged
 * archives start from a good one and have single header or table fields overwritten at known byte
 * offsets. Error messages logged along the way collect in g_Errors, which the fixture resets for
 * each test. A reader that opened is closed with CloseFile before Release; one whose Open failed
 * is only released.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Files/Archive/ArchiveStorageReader.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/Tests/ArchiveTestWriter.h"
#include "Runtime/Files/Tests/FakeFileHandler.h"
#include "Runtime/Files/Tests/TemporaryFolder.h"

namespace
{
// Filled by CaptureLog through the log hook, so tests can check both the wording and the number of
// errors.
std::vector<std::string> g_Errors;
void CaptureLog(const char* message, std::string&, std::string&, int32_t, std::string&, int32_t&, int32_t mode,
                int32_t)
{
    // The mode must equal kLogModeError exactly; messages of other modes are ignored and cannot
    // upset the counts.
    if (mode == kLogModeError)
        g_Errors.push_back(message);
}

// GoogleTest constructs a new fixture object for each test, so the folder and the file counter
// start afresh, while g_Errors is global and has to be cleared by hand.
class ArchiveReaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateFileSystem();
        // Clearing after CreateFileSystem and before installing the hook makes the list start
        // empty whatever was logged during set-up.
        g_Errors.clear();
        SetLogPreprocessHook(CaptureLog);
    }
    void TearDown() override
    {
        // The hook goes first, so messages logged while the file system is destroyed no longer
        // reach g_Errors.
        SetLogPreprocessHook(nullptr);
        DestroyFileSystem();
    }

    // Writes the bytes to a new numbered file and opens it, checking Open's result against
    // `expected`: 0 for success, -1 for a refused header. The reader is returned in both cases and
    // the caller must release it. The check is an EXPECT because GoogleTest's ASSERT macros cannot
    // be used in a function that returns a value.
    ArchiveStorageReader* OpenReader(const std::vector<uint8_t>& bytes, int expected = 0)
    {
        std::string path = WriteBytes(folder / ("archive" + std::to_string(count++)), bytes);
        ArchiveStorageReader* reader = QUARN_NEW(ArchiveStorageReader, kMemFile)();
        EXPECT_EQ(reader->Open(path.c_str()), expected);
        return reader;
    }

    // Reads a whole node with one call. Node offsets are positions in the uncompressed data, the
    // same scale Read takes. The string is sized beforehand because Read fills a buffer the caller
    // owns, and `read` confirms that nothing was clipped.
    static std::string ReadAll(ArchiveStorageReader& reader, const ArchiveNode& node)
    {
        std::string out(node.size, '\0');
        uint64_t read = 0;
        EXPECT_TRUE(reader.Read(node.offset, node.size, out.data(), read));
        EXPECT_EQ(read, node.size);
        return out;
    }

    TemporaryFolder folder;
    int count = 0;
};

struct LayoutCase
{
    const char* name;
    ArchiveTestLayout layout;
};

std::vector<ArchiveTestFile> SampleFiles()
{
    // The files total 150000 + 70001 + 1 = 220002 bytes. Cut at 64 KiB that makes four blocks,
    // with boundaries at 65536 and 131072 inside the first file and 196608 inside the second. The
    // second file's flags are set to 0 to differ from the default, and the last file covers a
    // single byte.
    return {{"CAB-one", PatternData(150000, 1)}, {"CAB-one.resS", PatternData(70001, 2), 0}, {"tiny", "x"}};
}
} // namespace

TEST_F(ArchiveReaderTest, EveryLayoutReadsBackByteIdentical)
{
    // The initialisers follow ArchiveTestLayout's order: block codec, streamed, block size, info
    // codec, info at end, web signature. The streamed case can give block size 0 because
    // AppendTestBlocks then steps by the whole data size; without streaming, a step of 0 would
    // never finish.
    const LayoutCase cases[] = {
        {"stored", {kCompressionNone, false, 64 * 1024, kCompressionNone, false, false}},
        {"lz4 blocks", {kCompressionLz4, false, 64 * 1024, kCompressionNone, false, false}},
        {"lz4 blocks, lz4 info at end", {kCompressionLz4, false, 40000, kCompressionLz4, true, false}},
        {"lzma blocks, lzma info", {kCompressionLzma, false, 100000, kCompressionLzma, false, false}},
        {"one streamed lzma block", {kCompressionLzma, true, 0, kCompressionNone, false, false}},
        {"web signature, version 6", {kCompressionLz4, false, 64 * 1024, kCompressionNone, false, true}},
    };
    const std::vector<ArchiveTestFile> files = SampleFiles();
    for (const LayoutCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        ArchiveStorageReader* reader = OpenReader(BuildTestArchive(files, c.layout));
        ASSERT_TRUE(reader->IsDirectoryKnown());
        ASSERT_EQ(reader->GetNodes().size(), files.size());
        for (size_t i = 0; i < files.size(); ++i)
        {
            EXPECT_EQ(reader->GetNodes()[i].path, files[i].path.c_str());
            EXPECT_EQ(ReadAll(*reader, reader->GetNodes()[i]), files[i].data);
        }
        EXPECT_EQ(reader->HasStreamedCompressedBlocks(), c.layout.streamed);
        if (c.layout.webSignature)
        {
            EXPECT_NE(reader->GetHeader().flags & kArchiveWebLayout, 0u);
        }

        // A read that starts in one block and ends in the next, and one clipped at the end of the data.
        std::string joined = files[0].data + files[1].data + files[2].data;
        // With 64 KiB blocks this read takes 36 bytes up to 65536 and 164 from the next block. In
        // the 40000 and 100000 byte layouts the same range lies inside one block.
        std::string piece(200, '\0');
        uint64_t read = 0;
        ASSERT_TRUE(reader->Read(65500, 200, piece.data(), read));
        EXPECT_EQ(piece, joined.substr(65500, 200));
        // From 219999 only 3 of the 200 bytes exist: a clipped read succeeds and reports the
        // shorter count. Starting exactly at the end, as the next read does, fails with a count of
        // 0.
        ASSERT_TRUE(reader->Read(joined.size() - 3, 200, piece.data(), read));
        EXPECT_EQ(read, 3u);
        EXPECT_FALSE(reader->Read(joined.size(), 1, piece.data(), read));
        EXPECT_EQ(read, 0u);
        reader->CloseFile();
        reader->Release(kMemFile);
    }
    // Checked once after all layouts, so an error logged by one of them fails the test even if its
    // bytes were right.
    EXPECT_TRUE(g_Errors.empty());
}

TEST_F(ArchiveReaderTest, StreamedBlockServesBackwardAndScatteredReads)
{
    const std::vector<ArchiveTestFile> files = {{"big", PatternData(600000, 7)}};
    ArchiveTestLayout layout;
    layout.blockCodec = kCompressionLzma;
    layout.streamed = true;
    ArchiveStorageReader* reader = OpenReader(BuildTestArchive(files, layout));
    // The order matters: 10 comes after 500000 and 131071 after 262100, so both lie behind the
    // previous read. LZMA decodes only forward from the start of its stream, so these reads cannot
    // be served by simply carrying on. The last read ends exactly at byte 600000.
    const size_t positions[] = {500000, 10, 262100, 131071, 599990};
    for (size_t position : positions)
    {
        std::string piece(10, '\0');
        uint64_t read = 0;
        ASSERT_TRUE(reader->Read(position, 10, piece.data(), read));
        EXPECT_EQ(piece, files[0].data.substr(position, 10)) << position;
    }
    reader->CloseFile();
    reader->Release(kMemFile);
}

TEST_F(ArchiveReaderTest, ThreadsReadingTheSameCompressedBlocksSeeTheSameBytes)
{
    const std::vector<ArchiveTestFile> files = {{"a", PatternData(300000, 3)}};
    const LayoutCase cases[] = {
        {"lz4 blocks", {kCompressionLz4, false, 100000, kCompressionNone, false, false}},
        {"streamed lzma block", {kCompressionLzma, true, 0, kCompressionNone, false, false}},
    };
    for (const LayoutCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        ArchiveStorageReader* reader = OpenReader(BuildTestArchive(files, c.layout));
        // Worker threads only count failures. The check runs on the main thread after the joins,
        // where the scoped trace that names the layout applies.
        std::atomic<int> mismatches{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
        {
            threads.emplace_back([&, t] {
                for (int i = 0; i < 40; ++i)
                {
                    // Spreads the threads over different, overlapping places. For example t = 1, i
                    // = 3 gives 7919 + 314187 = 322106, which wraps to 23106. The modulus keeps
                    // position + 1000 below 300000, so no read is clipped.
                    size_t position = size_t((t * 7919 + i * 104729) % 299000);
                    std::string piece(1000, '\0');
                    uint64_t read = 0;
                    if (!reader->Read(position, 1000, piece.data(), read) ||
                        piece != files[0].data.substr(position, 1000))
                        ++mismatches;
                }
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        EXPECT_EQ(mismatches.load(), 0);
        reader->CloseFile();
        reader->Release(kMemFile);
    }
}

namespace
{
/// Rewrites one big-endian uint32 of the current-layout header (0-based field position in bytes).
void PutU32At(std::vector<uint8_t>& bytes, size_t at, uint32_t v)
{
    // The highest byte goes first: 7 is written as 0, 0, 0, 7. The index is not checked, so `at` +
    // 3 must lie inside the vector.
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = uint8_t(v >> (24 - 8 * i));
}
// Field offsets of the default "QuarnFS" header.
constexpr size_t kVersionAt = 8, kTotalSizeAt = 26, kCompressedInfoAt = 34, kUncompressedInfoAt = 38, kFlagsAt = 42;
} // namespace

// Applies one kind of damage at a time and expects the same outcome: Open returns -1, one error is
// logged, and the reader holds no nodes and serves no data.
TEST_F(ArchiveReaderTest, DamagedTablesAreRefusedWithTheHeaderMessage)
{
    const std::vector<ArchiveTestFile> files = {{"a", PatternData(5000, 4)}, {"b", PatternData(3000, 5)}};
    // The default layout keeps the tables uncompressed right behind the 46-byte header, which is
    // what makes patching by offset possible. The hash is at 46, the block count at 62, the single
    // 10-byte block record at 66, the node count at 76 and the first node at 80.
    ArchiveTestLayout stored;
    const std::vector<uint8_t> good = BuildTestArchive(files, stored);
    // Confirms that the offsets still match the writer: the low byte of the big-endian version
    // must be 6.
    ASSERT_EQ(good[kVersionAt + 3], 6);

    struct Damage
    {
        const char* name;
        void (*apply)(std::vector<uint8_t>&);
    };
    const Damage damages[] = {
        {"unknown signature", [](std::vector<uint8_t>& b) { b[0] = 'X'; }},
        {"format version 7", [](std::vector<uint8_t>& b) { PutU32At(b, kVersionAt, 7); }},
        {"flags 512", [](std::vector<uint8_t>& b) { PutU32At(b, kFlagsAt, 512 | 0x40); }},
        {"uncompressed info below compressed",
         [](std::vector<uint8_t>& b) { PutU32At(b, kUncompressedInfoAt, 1); }},
        {"info at end with total size 0",
         [](std::vector<uint8_t>& b) {
             PutU32At(b, kFlagsAt, 0x40 | 0x80);
             // Tables at the end start at the total size minus their stored size, so a total of 0
             // gives no usable position. Only the low half of the 64-bit field is written, since
             // the high half is already 0 for so small an archive.
             PutU32At(b, kTotalSizeAt + 4, 0);
         }},
        {"info larger than the file", [](std::vector<uint8_t>& b) {
             // Both sizes rise together; raising only the compressed one would repeat the case
             // where the uncompressed size is the smaller.
             PutU32At(b, kCompressedInfoAt, 0x7FFFFFF0);
             PutU32At(b, kUncompressedInfoAt, 0x7FFFFFF0);
         }},
        {"truncated data", [](std::vector<uint8_t>& b) { b.erase(b.end() - 10, b.end()); }},
        {"block count beyond the table", [](std::vector<uint8_t>& b) { PutU32At(b, 46 + 16, 0x10000000); }},
        {"node beyond the data",
         [](std::vector<uint8_t>& b) {
             // First node's size (second u64 of the first directory record).
             size_t nodeAt = 46 + 16 + 4 + 10 * 1 + 4;
             // The node starts at 80 with an 8-byte offset, so its size is at 88 and the low half
             // of that at 92. The claim of 16777215 bytes runs far past the 8000 that exist.
             PutU32At(b, nodeAt + 12, 0x00FFFFFF);
         }},
        {"lz4 block claiming an impossible ratio",
         [](std::vector<uint8_t>& b) {
             // 8000 bytes said to come from 10 stored LZ4 bytes.
             PutU32At(b, 46 + 16 + 4 + 4, 10);
             // The block flags are 16 bits wide, so the value is shifted into the upper half of
             // the written word. The lower half lands on the top two bytes of the node count,
             // which are 0 already. An LZ4 length byte adds at most 255, so 10 bytes could give
             // roughly 2550, not 8000.
             PutU32At(b, 46 + 16 + 4 + 8, uint32_t(kCompressionLz4) << 16);
         }},
        // 3.8 GiB said to come from the 8000 stored bytes: a read of one byte would reserve all of it.
        {"lzma block claiming an impossible ratio",
         [](std::vector<uint8_t>& b) {
             // Raising the block's size keeps both nodes inside the claimed data, so the node
             // range check is not what this case exercises. The claim is about 510000 bytes for
             // each stored one.
             PutU32At(b, 46 + 16 + 4, 0xF3333333);
             PutU32At(b, 46 + 16 + 4 + 8, uint32_t(kCompressionLzma) << 16);
         }},
        {"streamed lzma block claiming an impossible ratio",
         [](std::vector<uint8_t>& b) {
             // Streamed blocks are exempt from the whole-block limit, so here the refusal has to
             // come from the ratio.
             PutU32At(b, 46 + 16 + 4, 0xF3333333);
             PutU32At(b, 46 + 16 + 4 + 8, (uint32_t(kCompressionLzma) | kArchiveBlockStreamed) << 16);
         }},
        // A ratio LZMA allows, but more than a block decoded whole may hold.
        {"whole lzma block above the decoded-block limit",
         [](std::vector<uint8_t>& b) {
             // One byte over is the smallest size the limit must refuse.
             PutU32At(b, 46 + 16 + 4, kMaxArchiveDecodedBlockSize + 1);
             PutU32At(b, 46 + 16 + 4 + 8, uint32_t(kCompressionLzma) << 16);
         }},
        {"header cut short", [](std::vector<uint8_t>& b) { b.erase(b.begin() + 20, b.end()); }},
    };
    for (const Damage& damage : damages)
    {
        SCOPED_TRACE(damage.name);
        std::vector<uint8_t> bytes = good;
        damage.apply(bytes);
        // Emptied for each case so that the size check below counts this Open's messages alone.
        g_Errors.clear();
        ArchiveStorageReader* reader = OpenReader(bytes, -1);
        ASSERT_EQ(g_Errors.size(), 1u);
        // rfind with start position 0 can match only at the beginning, which makes this a prefix
        // test; the detail after the prefix may differ from case to case.
        EXPECT_EQ(g_Errors[0].rfind("Unable to read header from archive file: ", 0), 0u) << g_Errors[0];
        EXPECT_TRUE(reader->GetNodes().empty());
        uint64_t read = 0;
        char c;
        EXPECT_FALSE(reader->Read(0, 1, &c, read));
        reader->Release(kMemFile);
    }
}

// The limit on blocks decoded whole leaves streamed blocks alone: they decode in small windows, so a claim
// the codec's ratio allows opens however large it is.
TEST_F(ArchiveReaderTest, StreamedBlockAboveTheDecodedBlockLimitOpens)
{
    const std::vector<uint8_t> good = BuildTestArchive({{"a", PatternData(8000, 4)}}, ArchiveTestLayout());
    std::vector<uint8_t> bytes = good;
    PutU32At(bytes, 46 + 16 + 4, 2 * kMaxArchiveDecodedBlockSize);
    // Only the block record changes: the stored bytes remain plain pattern data and not an LZMA
    // stream. The test therefore checks the opened size and reads nothing.
    PutU32At(bytes, 46 + 16 + 4 + 8, (uint32_t(kCompressionLzma) | kArchiveBlockStreamed) << 16);
    ArchiveStorageReader* reader = OpenReader(bytes);
    EXPECT_EQ(reader->GetUncompressedSize(), 2 * uint64_t(kMaxArchiveDecodedBlockSize));
    reader->CloseFile();
    reader->Release(kMemFile);
}

namespace
{
/// A scripted handler under "gate:" whose reads wait while the gate is shut, counting the readers waiting.
class GatedFileHandler : public FakeFileHandler
{
public:
    GatedFileHandler() : FakeFileHandler("gate:") {}
    // Waits for the gate, then lets the base class do the read. The lock ends with the inner
    // block, so SetOpen and WaitForAReader are not held up during the read itself.
    bool ReadAt(FileEntry& entry, uint64_t position, uint64_t size, void* buffer, uint64_t& bytesRead) override
    {
        {
            std::unique_lock<std::mutex> lock(m_Mutex);
            ++m_Waiting;
            m_Changed.notify_all();
            // An open gate passes straight through without releasing the mutex, so the raised
            // count is never seen by others. A shut gate releases it while waiting, so m_Waiting >
            // 0 tells WaitForAReader that a reader is really held here.
            m_Changed.wait(lock, [this] { return m_Open; });
            --m_Waiting;
        }
        return FakeFileHandler::ReadAt(entry, position, size, buffer, bytesRead);
    }
    void SetOpen(bool open)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Open = open;
        // Readers and WaitForAReader share one condition variable with different conditions, so
        // waking a single thread could wake the wrong one.
        m_Changed.notify_all();
    }
    /// Waits (a minute at most) until a reader waits at the shut gate.
    bool WaitForAReader()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        // Returns false on timeout, so the caller can still open the gate and join its threads.
        return m_Changed.wait_for(lock, std::chrono::seconds(60), [this] { return m_Waiting > 0; });
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    // Starts open because Open itself has to read the header and tables through this handler.
    bool m_Open = true;
    int m_Waiting = 0;
};
} // namespace

// Every thread reading a block of its own holds a cache entry while it decodes: with twice as many readers
// as the cache allows, the cache stops at its limit and the other readers wait for entries instead of each
// adding its own.
TEST_F(ArchiveReaderTest, BlockCacheStaysWithinItsLimitWhileMoreThreadsRead)
{
    constexpr size_t kThreads = 2 * ArchiveStorageReader::kMaxCacheEntries;
    constexpr size_t kBlockSize = 4096;
    // The size is an exact multiple of the block size, which yields one block per thread.
    const std::vector<ArchiveTestFile> files = {{"a", PatternData(kThreads * kBlockSize, 6)}};
    const std::vector<uint8_t> bytes =
        BuildTestArchive(files, {kCompressionLzma, false, kBlockSize, kCompressionNone, false, false});
    GatedFileHandler gate;
    gate.files["gate:/archive"] = std::string(bytes.begin(), bytes.end());
    // The handler lives on this test's stack, so it is unmounted at the end of the body, before
    // TearDown destroys the file system.
    GetFileSystem().MountHandler(&gate);
    ArchiveStorageReader* reader = QUARN_NEW(ArchiveStorageReader, kMemFile)();
    ASSERT_EQ(reader->Open("gate:/archive"), 0);
    ASSERT_EQ(reader->GetBlocks().size(), kThreads);

    // The first reader to reach the file waits at the gate and holds the file; the others hold their
    // entries waiting for the file, or wait for an entry.
    gate.SetOpen(false);
    // One char per thread, so the threads write to separate memory and need no lock. PatternData
    // never produces a 0 byte, so the 0 stored after a failed read always shows up as a mismatch.
    std::vector<char> read(kThreads, 0);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([&, t] {
            uint64_t got = 0;
            // One byte from inside block t: a partial read, which goes through a cache entry,
            // unlike a read of the whole block that can decode into the caller's buffer.
            if (!reader->Read(t * kBlockSize + 1, 1, &read[t], got) || got != 1)
                read[t] = 0;
        });
    }
    // Nothing from here to the joins may leave the test early, because destroying a running
    // std::thread ends the process. Results are therefore kept and checked afterwards.
    const bool waiting = gate.WaitForAReader();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Keeps the gate shut until the cache has filled. Opening it sooner could let early readers
    // finish and hand over their entries, and the limit might never be reached. The deadline stops
    // a cache that never fills from hanging the test.
    while (waiting && reader->GetCacheEntryCount() < ArchiveStorageReader::kMaxCacheEntries &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    // Opened whatever happened above, since the joins would otherwise wait forever on readers at
    // the gate.
    gate.SetOpen(true);
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_TRUE(waiting);
    // Equality checks both directions: the cache grew to its limit and did not pass it. It also
    // shows that entries stay after their reads end.
    EXPECT_EQ(reader->GetCacheEntryCount(), ArchiveStorageReader::kMaxCacheEntries);
    for (size_t t = 0; t < kThreads; ++t)
        EXPECT_EQ(read[t], files[0].data[t * kBlockSize + 1]) << "block " << t;

    reader->CloseFile();
    // Closing the file drops the cached blocks.
    EXPECT_EQ(reader->GetCacheEntryCount(), 0u);
    reader->Release(kMemFile);
    GetFileSystem().UnmountHandler(&gate);
}

TEST_F(ArchiveReaderTest, MissingFileIsAReadFailure)
{
    ArchiveStorageReader* reader = QUARN_NEW(ArchiveStorageReader, kMemFile)();
    // A file that cannot be opened gives 1, distinct from the -1 of a file whose header is
    // refused.
    EXPECT_EQ(reader->Open((folder / "absent").c_str()), 1);
    ASSERT_EQ(g_Errors.size(), 1u);
    // The / operator binds tighter than +, so the path is joined first and then appended to the
    // message.
    EXPECT_EQ(g_Errors[0], "Unable to open archive file: " + folder / "absent");
    reader->Release(kMemFile);
}

TEST_F(ArchiveReaderTest, BlockThatDecodesToAnotherSizeFailsTheRead)
{
    const std::vector<ArchiveTestFile> files = {{"a", PatternData(4000, 6)}};
    ArchiveTestLayout layout;
    layout.blockCodec = kCompressionLz4;
    std::vector<uint8_t> bytes = BuildTestArchive(files, layout);
    // The block record's uncompressed size follows the 16-byte hash and the count; claim 10 bytes more and
    // give the node the same extra room so that the tables stay consistent.
    const size_t blockAt = 46 + 16 + 4;
    PutU32At(bytes, blockAt, 4010);
    // From the block record at 66, this skips its 10 bytes, the 4-byte node count, the 8-byte node
    // offset and the high half of the size, reaching 92. With block and node both claiming 4010
    // bytes, Open succeeds and the mismatch appears only when the block is decoded.
    PutU32At(bytes, blockAt + 10 + 4 + 12, 4010);
    ArchiveStorageReader* reader = OpenReader(bytes);
    std::string out(10, '\0');
    uint64_t read = 0;
    EXPECT_FALSE(reader->Read(0, 10, out.data(), read));
    EXPECT_FALSE(reader->Read(100, 10, out.data(), read)); // the damaged entry is not reused as valid
    std::string whole(4010, '\0');
    EXPECT_FALSE(reader->Read(0, whole.size(), whole.data(), read)); // decoded straight into the caller's buffer
    reader->CloseFile();
    reader->Release(kMemFile);
}

TEST_F(ArchiveReaderTest, LegacyRawContainerReadsItsDirectoryAtOpen)
{
    const std::string first = "first file", second = "second-bytes";
    const LegacyRawArchive archive = BuildLegacyRawArchive(first, second);
    // The builder leaves the bytes empty when the header it wrote does not have the size it
    // calculated.
    ASSERT_FALSE(archive.bytes.empty());

    ArchiveStorageReader* reader = OpenReader(archive.bytes);
    ASSERT_TRUE(reader->IsDirectoryKnown());
    ASSERT_EQ(reader->GetNodes().size(), 2u);
    // Legacy directory records hold only a name, an offset and a size, so the flags have to be
    // derived from the name.
    EXPECT_EQ(reader->GetNodes()[0].flags, kArchiveNodeSerializedFile); // no extension
    EXPECT_EQ(reader->GetNodes()[1].flags, 0u);                         // ".resource"
    // The builder counts offsets from the start of the data, directory included. The directory
    // takes 41 bytes, so the first file is at 41 and the second at 41 + 10 = 51.
    EXPECT_EQ(ReadAll(*reader, reader->GetNodes()[0]), first);
    EXPECT_EQ(ReadAll(*reader, reader->GetNodes()[1]), second);
    reader->CloseFile();
    reader->Release(kMemFile);
}

TEST_F(ArchiveReaderTest, LegacyWebContainerLearnsItsDirectoryFromReadsInTwoPieces)
{
    const std::string payload = PatternData(3000, 8);
    const LegacyWebArchive archive = BuildLegacyWebArchive(payload);
    // Empty bytes mean that the LZMA encoder produced no usable stream or that the calculated
    // header size was wrong.
    ASSERT_FALSE(archive.bytes.empty());
    const std::vector<uint8_t>& data = archive.data;

    ArchiveStorageReader* reader = OpenReader(archive.bytes);
    EXPECT_FALSE(reader->IsDirectoryKnown());
    EXPECT_TRUE(reader->GetNodes().empty());
    EXPECT_TRUE(reader->HasStreamedCompressedBlocks());

    std::vector<uint8_t> out(data.size());
    uint64_t read = 0;
    // The directory is 31 bytes long: a 4-byte count, a 19-byte name with its terminator, and two
    // 4-byte numbers. Ten bytes end in the middle of the name, so the reader has to combine this
    // piece with the next read.
    ASSERT_TRUE(reader->Read(0, 10, out.data(), read)); // the directory is not complete yet
    EXPECT_FALSE(reader->IsDirectoryKnown());
    ASSERT_TRUE(reader->Read(10, data.size() - 10, out.data() + 10, read));
    ASSERT_TRUE(reader->IsDirectoryKnown());
    ASSERT_EQ(reader->GetNodes().size(), 1u);
    EXPECT_EQ(reader->GetNodes()[0].flags, kArchiveNodeSerializedFile);
    EXPECT_EQ(out, data);
    EXPECT_EQ(ReadAll(*reader, reader->GetNodes()[0]), payload);
    reader->CloseFile();
    reader->Release(kMemFile);
}

TEST_F(ArchiveReaderTest, LegacyArchiveContainerReadsBlocksFromCumulativeTables)
{
    const std::string a = PatternData(5000, 9), b = PatternData(3000, 10);
    const std::string all = a + b;
    // The 8000 bytes are split into an LZ4 block of 4096 and a raw block of 3904, so one archive
    // covers both kinds.
    std::vector<uint8_t> block0 = CompressForTest(kCompressionLz4, reinterpret_cast<const uint8_t*>(all.data()), 4096);
    const std::string rest = all.substr(4096);

    ByteBuilder dir;
    ArchiveNodeList nodes;
    dir.U32(0); // data offset, patched below
    // The node count, then offset, size, flags and name for each node; the second begins at 5000,
    // where the first ends.
    dir.U32(2).U64(0).U64(a.size()).U32(4).Str("CAB-a").U64(a.size()).U64(b.size()).U32(0).Str("CAB-a.resS");
    // Two blocks need three boundaries: 0, 4096 and 8000. A block's uncompressed size is the
    // difference between neighbours, here 4096 and 3904.
    dir.U32(2).U64(0).U64(4096).U64(all.size());
    // Stored positions are cumulative too, and each one carries the codec of the block that starts
    // there. The third entry starts no block and only marks where the second ends.
    dir.U64(0).U32(kCompressionLz4).U32(0);
    dir.U64(block0.size()).U32(0).U32(0);
    dir.U64(block0.size() + rest.size()).U32(0).U32(0);

    ByteBuilder file;
    file.Str("QuarnArchive").U64(0); // header position, patched below
    const uint64_t headerPosition = file.bytes.size();
    file.U32(5).Str("5.x.x").Str("5.3.3f1").Zeros(16).U32(0).U32(0);
    // Counted from the header position and including this 4-byte field itself: the header begins
    // at 21 and the field at 63, giving 46 and a directory at 67.
    const uint32_t dirOffset = uint32_t(file.bytes.size() - headerPosition + 4);
    file.U32(dirOffset);
    const uint32_t dataOffset = uint32_t(file.bytes.size() + dir.bytes.size());
    // Unlike the directory offset, the data offset counts from the start of the file: 67 + 141 =
    // 208. It must be patched before the directory is copied into the file below.
    PutU32At(dir.bytes, 0, dataOffset);
    // The signature and its terminator take 13 bytes; adding 4 reaches the low half of the 64-bit
    // header position.
    PutU32At(file.bytes, 13 + 4, uint32_t(headerPosition));
    file.Raw(dir.bytes.data(), dir.bytes.size());
    file.Raw(block0.data(), block0.size());
    file.Raw(rest.data(), rest.size());

    ArchiveStorageReader* reader = OpenReader(file.bytes);
    ASSERT_TRUE(reader->IsDirectoryKnown());
    ASSERT_EQ(reader->GetBlocks().size(), 2u);
    EXPECT_EQ(reader->GetHeader().flags, uint32_t(kArchiveDirectoryInBlocksInfo));
    EXPECT_EQ(reader->GetHeader().compressedBlocksInfoSize, dataOffset);
    ASSERT_EQ(reader->GetNodes().size(), 2u);
    // The first node crosses the block boundary: 4096 bytes come from the LZ4 block and 904 from
    // the raw one. The second node lies entirely in the raw block.
    EXPECT_EQ(ReadAll(*reader, reader->GetNodes()[0]), a);
    EXPECT_EQ(ReadAll(*reader, reader->GetNodes()[1]), b);
    reader->CloseFile();
    reader->Release(kMemFile);
}

TEST_F(ArchiveReaderTest, SignatureProbeKnowsTheFourContainers)
{
    // "QuarnFSX" begins with a valid signature, so the probe must compare the whole string and not
    // just a prefix.
    const std::pair<const char*, bool> cases[] = {{"QuarnFS", true},      {"QuarnWeb", true}, {"QuarnRaw", true},
                                                  {"QuarnArchive", true}, {"QuarnFSX", false}, {"", false}};
    for (const auto& [signature, expected] : cases)
    {
        ByteBuilder bytes;
        bytes.Str(signature).U32(6);
        std::string path = WriteBytes(folder / "probe", bytes.bytes);
        FileAccessor accessor;
        ASSERT_TRUE(accessor.Open(path.c_str(), kFileOpenRead));
        EXPECT_EQ(IsArchiveFile(accessor), expected) << signature;
    }
    // Three bytes without a terminator: the file ends before the signature does, and the probe
    // must answer false.
    std::string unterminated = WriteBytes(folder / "probe2", {'Q', 'u', 'a'});
    FileAccessor accessor;
    ASSERT_TRUE(accessor.Open(unterminated.c_str(), kFileOpenRead));
    EXPECT_FALSE(IsArchiveFile(accessor));
}
