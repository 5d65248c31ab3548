#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/Utilities/AddressSanitizer.h"
#include "Runtime/Core/Utilities/Crc32.h"
// The allocation hooks of the address sanitizer's interface: clang's runtime ships their header, gcc's lacks it.
#if QUARN_ADDRESS_SANITIZER && __has_include(<sanitizer/allocator_interface.h>)
#include <sanitizer/allocator_interface.h>
#define QUARN_ALLOCATION_HOOKS 1
#else
#define QUARN_ALLOCATION_HOOKS 0
#endif

#include "Runtime/Files/Archive/ArchiveStorageConverter.h"
#include "Runtime/Files/Archive/ArchiveStorageReader.h"
#include "Runtime/Files/Compression/CompressionType.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/Tests/ArchiveTestWriter.h"
#include "Runtime/Files/Tests/ArchiveWriterTestSupport.h"
#include "Runtime/Files/Tests/TemporaryFolder.h"

namespace
{
/// Records what the converter reported and chooses the destination when the header is parsed.
class RecordingListener : public IArchiveStorageConverterListener
{
public:
    bool OnHeaderParsed(ArchiveStorageConverter& converter, ArchiveStorageReader&) override
    {
        ++headerCalls;
        receivedAtHeader = fed.load();
        if (destination.empty())
            return answerHeader;
        began = converter.BeginArchiveFile(destination.c_str(), codec, chunkSize);
        return answerHeader && began;
    }
    bool OnDirectoryKnown(ArchiveStorageConverter& converter, ArchiveStorageReader&) override
    {
        ++directoryCalls;
        nodeCount = converter.GetNodes().size();
        return true;
    }

    std::string destination;
    int codec = kCompressionLz4;
    uint32_t chunkSize = 4096;
    bool answerHeader = true;
    bool began = false;
    int headerCalls = 0;
    int directoryCalls = 0;
    size_t nodeCount = 0;
    // Written by the feeding thread and read by the converter's worker in threaded mode.
    std::atomic<size_t> fed{0};
    std::atomic<size_t> receivedAtHeader{0};
};

class ArchiveConverterTest : public ::testing::Test
{
protected:
    void SetUp() override { CreateFileSystem(); }
    void TearDown() override { DestroyFileSystem(); }

    /// Feeds `bytes` in `piece`-sized pieces, keeping the listener's count of fed bytes current.
    static bool FeedAll(ArchiveStorageConverter& converter, RecordingListener& listener,
                        const std::vector<uint8_t>& bytes, size_t piece, size_t from = 0)
    {
        for (size_t at = from; at < bytes.size(); at += piece)
        {
            const size_t size = std::min(piece, bytes.size() - at);
            listener.fed = at + size;
            if (converter.Feed(bytes.data() + at, size) != 0)
                return false;
        }
        return true;
    }

    void ExpectReadsBack(const std::string& path)
    {
        std::map<std::string, std::string> back = ReadBackArchive(path, {"CAB-a", "CAB-a.resS", "tail"});
        for (const ArchiveTestFile& file : files)
            EXPECT_TRUE(back[file.path] == file.data) << file.path;
    }

    std::string AllData() const
    {
        std::string all;
        for (const ArchiveTestFile& file : files)
            all += file.data;
        return all;
    }

    TemporaryFolder folder;
    std::vector<ArchiveTestFile> files = {
        {"CAB-a", PatternData(20000, 1)}, {"CAB-a.resS", RandomData(7000, 2)}, {"tail", PatternData(333, 3)}};
};

uint32_t CrcOf(const std::string& data)
{
    return CRC32Finish(CRC32Update(CRC32Begin(), data.data(), data.size()));
}
} // namespace

TEST_F(ArchiveConverterTest, TenBytePiecesParseOnlyAfterTablesArriveAndConvertLzmaToLz4)
{
    ArchiveTestLayout layout;
    layout.blockCodec = kCompressionLzma;
    layout.blockSize = 8192;
    const std::vector<uint8_t> source = BuildTestArchive(files, layout);

    RecordingListener listener;
    listener.destination = folder / "converted";
    ArchiveStorageConverter converter(&listener, false);
    // 10 bytes and then 20: the header is not looked at before more than 12 bytes arrived, and the
    // tables need all their bytes.
    listener.fed = 10;
    ASSERT_EQ(converter.Feed(source.data(), 10), 0);
    EXPECT_FALSE(converter.IsHeaderRead());
    EXPECT_EQ(converter.GetTotalSize(), 0u);
    EXPECT_EQ(converter.GetProgress(), 0.0f);
    EXPECT_EQ(converter.GetExpectedArchiveSize(), 0u);
    listener.fed = 20;
    ASSERT_EQ(converter.Feed(source.data() + 10, 10), 0);
    EXPECT_FALSE(converter.IsHeaderRead());
    ASSERT_TRUE(FeedAll(converter, listener, source, 10, 20));

    // A "QuarnFS" archive with its tables first parses once header and blocks info are in.
    ArchiveStorageReader* reader = QUARN_NEW(ArchiveStorageReader, kMemFile)();
    const std::string sourcePath = WriteBytes(folder / "source", source);
    ASSERT_EQ(reader->Open(sourcePath.c_str()), 0);
    const ArchiveStorageHeader parsed = reader->GetHeader();
    reader->Release(kMemFile);
    const size_t needed = size_t(GetArchiveHeaderSize(parsed) + parsed.compressedBlocksInfoSize);
    EXPECT_EQ(listener.headerCalls, 1);
    EXPECT_EQ(listener.receivedAtHeader, (needed + 9) / 10 * 10);
    EXPECT_EQ(listener.directoryCalls, 1);
    EXPECT_EQ(listener.nodeCount, files.size());
    EXPECT_TRUE(listener.began);
    EXPECT_EQ(converter.GetTotalSize(), AllData().size());
    EXPECT_FLOAT_EQ(converter.GetProgress(), 1.0f);

    uint32_t crc = 0;
    ASSERT_TRUE(converter.Finish(crc));
    EXPECT_EQ(crc, CrcOf(AllData()));
    ExpectReadsBack(listener.destination);

    // The converted archive holds LZ4 chunks (or plain ones where LZ4 does not help).
    ArchiveStorageReader* result = QUARN_NEW(ArchiveStorageReader, kMemFile)();
    ASSERT_EQ(result->Open(listener.destination.c_str()), 0);
    for (const ArchiveStorageBlock& block : result->GetBlocks())
    {
        EXPECT_TRUE(block.flags == kCompressionLz4 || block.flags == 0) << block.flags;
        EXPECT_LE(block.uncompressedSize, 4096u);
    }
    result->Release(kMemFile);
}

TEST_F(ArchiveConverterTest, ThreadedConversionOfStreamedLzmaMatchesTheSource)
{
    ArchiveTestLayout layout;
    layout.blockCodec = kCompressionLzma;
    layout.streamed = true;
    const std::vector<uint8_t> source = BuildTestArchive(files, layout);

    for (int codec : {kCompressionLz4, kCompressionNone})
    {
        SCOPED_TRACE(codec);
        RecordingListener listener;
        listener.destination = folder / ("threaded-" + std::to_string(codec));
        listener.codec = codec;
        ArchiveStorageConverter converter(&listener, true);
        converter.SetWorkerPriority(kBelowNormalPriority);
        ASSERT_TRUE(FeedAll(converter, listener, source, 1000));
        uint32_t crc = 0;
        ASSERT_TRUE(converter.Finish(crc));
        EXPECT_EQ(crc, CrcOf(AllData()));
        EXPECT_EQ(listener.headerCalls, 1);
        ExpectReadsBack(listener.destination);
        EXPECT_GE(converter.GetExpectedArchiveSize(), AllData().size());
    }
}

TEST_F(ArchiveConverterTest, IdleWorkerWaitsForDataInsteadOfSpinning)
{
    ArchiveTestLayout layout;
    layout.blockCodec = kCompressionLzma;
    layout.blockSize = 4096;
    const std::vector<uint8_t> source = BuildTestArchive(files, layout);

    RecordingListener listener;
    listener.destination = folder / "idle";
    ArchiveStorageConverter converter(&listener, true);
    // The worker runs one step as it starts and one for every piece fed. Once it has run them all it must
    // wait for the next piece: waits (a minute at most) until it does. A spinning worker never waits, or
    // steps past the count.
    auto expectIdleAfter = [&](size_t pieces) {
        const uint64_t expected = pieces + 1;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        bool idle = false;
        while (!idle && std::chrono::steady_clock::now() < deadline)
        {
            const uint64_t steps = converter.GetStepCount();
            ASSERT_LE(steps, expected);
            // Read after the count, the waiting flag belongs to the wait after the last step counted.
            idle = steps == expected && converter.IsWorkerWaiting();
            if (!idle)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(idle) << converter.GetStepCount() << " steps of " << expected;
        EXPECT_EQ(converter.GetStepCount(), expected);
    };
    auto piecesOf = [](size_t from, size_t to, size_t piece) { return (to - from + piece - 1) / piece; };

    // Half the archive: the worker converts what it can and then needs more data.
    const size_t half = source.size() / 2;
    ASSERT_TRUE(FeedAll(converter, listener, std::vector<uint8_t>(source.begin(), source.begin() + half), 500));
    expectIdleAfter(piecesOf(0, half, 500));
    EXPECT_GT(converter.GetProgress(), 0.0f);

    // The whole archive: everything is converted and nothing is left to do until Finish.
    ASSERT_TRUE(FeedAll(converter, listener, source, 500, half));
    expectIdleAfter(piecesOf(0, half, 500) + piecesOf(half, source.size(), 500));
    EXPECT_GE(converter.GetProgress(), 1.0f);

    uint32_t crc = 0;
    ASSERT_TRUE(converter.Finish(crc));
    ExpectReadsBack(listener.destination);
}

TEST_F(ArchiveConverterTest, MatchingBlocksAreCopiedAsTheyAre)
{
    ArchiveTestLayout layout;
    layout.blockCodec = kCompressionLz4;
    layout.blockSize = 4096;
    for (bool threaded : {false, true})
    {
        SCOPED_TRACE(threaded);
        const std::vector<uint8_t> source = BuildTestArchive(files, layout);
        RecordingListener listener;
        listener.destination = folder / (threaded ? "copy-threaded" : "copy");
        listener.codec = kCompressionLz4;
        ArchiveStorageConverter converter(&listener, threaded);
        ASSERT_TRUE(FeedAll(converter, listener, source, 3000));
        uint32_t crc = 1;
        ASSERT_TRUE(converter.Finish(crc));
        EXPECT_EQ(crc, 0u);
        EXPECT_TRUE(ReadWholeFile(listener.destination) == source);
    }
}

TEST_F(ArchiveConverterTest, FailuresAreReportedAndSticky)
{
    ArchiveTestLayout layout;
    layout.blockCodec = kCompressionLz4;
    const std::vector<uint8_t> source = BuildTestArchive(files, layout);
    ConsoleCapture console;

    {
        // The listener refuses the header.
        RecordingListener listener;
        listener.destination = folder / "refused";
        listener.answerHeader = false;
        ArchiveStorageConverter converter(&listener, false);
        EXPECT_FALSE(FeedAll(converter, listener, source, 100));
        EXPECT_TRUE(converter.HasFailed());
        EXPECT_EQ(converter.Feed(source.data(), 1), -1);
        uint32_t crc = 0;
        EXPECT_FALSE(converter.Finish(crc));
    }
    {
        // No destination chosen.
        RecordingListener listener;
        ArchiveStorageConverter converter(&listener, true);
        FeedAll(converter, listener, source, 100);
        uint32_t crc = 0;
        EXPECT_FALSE(converter.Finish(crc));
        EXPECT_TRUE(converter.HasFailed());
    }
    {
        // Not an archive.
        RecordingListener listener;
        listener.destination = folder / "garbage";
        ArchiveStorageConverter converter(&listener, false);
        const std::string garbage("NotAnArchive\0........", 21);
        EXPECT_EQ(converter.Feed(garbage.data(), garbage.size()), -1);
        EXPECT_EQ(listener.headerCalls, 0);
    }
    {
        // The stream stops before its data is complete: finishing must not report success.
        RecordingListener listener;
        listener.destination = folder / "short";
        listener.codec = kCompressionNone;
        ArchiveStorageConverter converter(&listener, false);
        const std::vector<uint8_t> part(source.begin(), source.end() - 100);
        ASSERT_TRUE(FeedAll(converter, listener, part, 1000));
        uint32_t crc = 0;
        EXPECT_FALSE(converter.Finish(crc));
    }
    {
        // The tables never complete.
        RecordingListener listener;
        listener.destination = folder / "tables";
        ArchiveStorageConverter converter(&listener, false);
        ASSERT_EQ(converter.Feed(source.data(), 40), 0);
        uint32_t crc = 0;
        EXPECT_FALSE(converter.Finish(crc));
        EXPECT_EQ(listener.headerCalls, 0);
    }
    {
        // BeginArchiveFile before the header is known, and a second time.
        RecordingListener listener;
        ArchiveStorageConverter converter(&listener, false);
        EXPECT_FALSE(converter.BeginArchiveFile((folder / "early").c_str(), kCompressionLz4, 4096));
        listener.destination = folder / "once";
        ASSERT_TRUE(FeedAll(converter, listener, source, 5000));
        EXPECT_FALSE(converter.BeginArchiveFile((folder / "twice").c_str(), kCompressionLz4, 4096));
        uint32_t crc = 0;
        EXPECT_TRUE(converter.Finish(crc));
    }
}

TEST_F(ArchiveConverterTest, FinishingWithoutAKnownDirectoryFails)
{
    // A "QuarnFS" archive whose directory is not kept in its blocks info.
    const std::string data = PatternData(3000, 9);
    std::vector<uint8_t> stored = CompressForTest(kCompressionLz4, reinterpret_cast<const uint8_t*>(data.data()),
                                                  data.size());
    ArchiveBlockList blocks(kMemFile);
    blocks.push_back(ArchiveStorageBlock{uint32_t(data.size()), uint32_t(stored.size()), kCompressionLz4});
    dynamic_array<uint8_t> info(kMemFile);
    ASSERT_TRUE(WriteBlocksInfo(blocks, info));
    ArchiveStorageHeader header;
    header.flags = 0;
    header.compressedBlocksInfoSize = header.uncompressedBlocksInfoSize = uint32_t(info.size());
    header.totalSize = GetArchiveHeaderSize(header) + info.size() + stored.size();
    dynamic_array<uint8_t> head(kMemFile);
    ASSERT_TRUE(WriteArchiveHeader(header, head));
    std::vector<uint8_t> source(head.begin(), head.end());
    source.insert(source.end(), info.begin(), info.end());
    source.insert(source.end(), stored.begin(), stored.end());

    RecordingListener listener;
    listener.destination = folder / "nodirectory";
    listener.codec = kCompressionNone;
    ArchiveStorageConverter converter(&listener, false);
    ASSERT_TRUE(FeedAll(converter, listener, source, 64));
    EXPECT_EQ(listener.headerCalls, 1);
    EXPECT_EQ(listener.directoryCalls, 0);
    ConsoleCapture console;
    uint32_t crc = 0;
    EXPECT_FALSE(converter.Finish(crc));
    EXPECT_NE(ConsoleCapture::Text().find("directory is not known"), std::string::npos);
}

TEST_F(ArchiveConverterTest, LegacyWebContainerIsConvertedOnceItsDataIsIn)
{
    const std::string payload = PatternData(3000, 8);
    const LegacyWebArchive archive = BuildLegacyWebArchive(payload);
    ASSERT_FALSE(archive.bytes.empty());
    const std::vector<uint8_t>& data = archive.data;
    const uint32_t headerSize = archive.headerSize;

    RecordingListener listener;
    listener.destination = folder / "legacy";
    ArchiveStorageConverter converter(&listener, false);
    ASSERT_TRUE(FeedAll(converter, listener, archive.bytes, 100));
    EXPECT_EQ(listener.headerCalls, 1);
    EXPECT_EQ(listener.receivedAtHeader, (headerSize + 99) / 100 * 100);
    uint32_t crc = 0;
    ASSERT_TRUE(converter.Finish(crc));
    EXPECT_EQ(listener.directoryCalls, 1);
    EXPECT_EQ(listener.nodeCount, 1u);
    const std::string all(data.begin(), data.end());
    EXPECT_EQ(crc, CrcOf(all));
    EXPECT_TRUE(ReadBackArchive(listener.destination, {"level.sharedAssets"})["level.sharedAssets"] == payload);
}

TEST_F(ArchiveConverterTest, LegacyRawContainerWaitsForItsDirectoryAndIsCopied)
{
    const std::string first = PatternData(500, 4), second = "second-bytes";
    const LegacyRawArchive archive = BuildLegacyRawArchive(first, second);
    ASSERT_FALSE(archive.bytes.empty());

    RecordingListener listener;
    listener.destination = folder / "raw-copy";
    listener.codec = kCompressionNone;
    ArchiveStorageConverter converter(&listener, false);
    ASSERT_TRUE(FeedAll(converter, listener, archive.bytes, 7));
    // The directory sits at the start of the data: the tables parse once it has arrived whole.
    EXPECT_EQ(listener.headerCalls, 1);
    EXPECT_GE(listener.receivedAtHeader, size_t(archive.headerSize + archive.directorySize));
    EXPECT_EQ(listener.directoryCalls, 1);
    EXPECT_EQ(listener.nodeCount, 2u);
    uint32_t crc = 1;
    ASSERT_TRUE(converter.Finish(crc));
    EXPECT_EQ(crc, 0u);
    EXPECT_TRUE(ReadWholeFile(listener.destination) == archive.bytes);
}

namespace
{
/// The largest single allocation made while a watch lives, seen through the address sanitizer's allocation
/// hook (0 in a build without the hook's interface).
class LargestAllocationWatch
{
public:
    LargestAllocationWatch()
    {
#if QUARN_ALLOCATION_HOOKS
        static const bool installed = __sanitizer_install_malloc_and_free_hooks(&OnAllocate, &OnFree) != 0;
        EXPECT_TRUE(installed);
#endif
        s_Largest.store(0);
        s_Watching.store(true);
    }
    ~LargestAllocationWatch() { s_Watching.store(false); }
    size_t Largest() const { return s_Largest.load(); }

private:
    static void OnAllocate(const volatile void*, size_t size)
    {
        if (!s_Watching.load(std::memory_order_relaxed))
            return;
        size_t seen = s_Largest.load();
        while (size > seen && !s_Largest.compare_exchange_weak(seen, size))
        {
        }
    }
    static void OnFree(const volatile void*) {}

    static inline std::atomic<size_t> s_Largest{0};
    static inline std::atomic<bool> s_Watching{false};
};
} // namespace

// A raw container whose header declares nearly 4 GiB, a block as long and a directory of 400 million nodes:
// the directory is sized by the nodes that arrive, never by the count the data gives.
TEST_F(ArchiveConverterTest, LegacyRawDirectoryIsSizedByTheNodesReceivedNotByItsCount)
{
    LegacyRawArchive archive = BuildLegacyRawArchive("first file", "second-bytes");
    ASSERT_EQ(archive.headerSize, 59u);
    const auto put = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            archive.bytes[at + size_t(i)] = uint8_t(v >> (24 - 8 * i));
    };
    put(43, 0xF0000000u); // the block's stored end
    put(47, 0xF0000000u); // its uncompressed end
    put(51, 0xFFFFFFF0u); // the complete size
    put(archive.headerSize, 400000000u);

    RecordingListener listener;
    listener.destination = folder / "raw-claim";
    listener.codec = kCompressionNone;
    ArchiveStorageConverter converter(&listener, false);
    LargestAllocationWatch watch;
    FeedAll(converter, listener, archive.bytes, 7);
    EXPECT_LT(watch.Largest(), size_t(1) << 24);
    uint32_t crc = 0;
    EXPECT_FALSE(converter.Finish(crc));
}
