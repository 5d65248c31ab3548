/*
 * Writes archives with ArchiveStorageWriter and checks them by opening them with
 * ArchiveStorageReader and by mounting them and reading the files back. The writer's call order is
 * Open, a Begin call ahead of the data it covers, AddData in pieces, AddNode to name ranges of the
 * uncompressed data, then Finish, which reports the checksum. Layouts with LZMA blocks are built
 * by the test encoder instead and join the same reader checks. Further tests cover how chunks
 * become blocks, which nodes are refused and how misuse is reported.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <unistd.h>
#include <vector>

#include "Runtime/Core/Utilities/Crc32.h"
#include "Runtime/Files/Archive/ArchiveStorageReader.h"
#include "Runtime/Files/Archive/ArchiveStorageWriter.h"
#include "Runtime/Files/Compression/CompressionType.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/Tests/ArchiveTestWriter.h"
#include "Runtime/Files/Tests/ArchiveWriterTestSupport.h"
#include "Runtime/Files/Tests/TemporaryFolder.h"

namespace
{
// Mounting goes through GetFileSystem(), so the file system has to exist before a test body runs.
// `folder` is a member and so outlives TearDown.
class ArchiveWriterTest : public ::testing::Test
{
protected:
    void SetUp() override { CreateFileSystem(); }
    void TearDown() override { DestroyFileSystem(); }

    TemporaryFolder folder;
};

// One file of an archive. Contents are joined in list order, so a file's offset is the sum of the
// sizes before it.
struct WrittenFile
{
    std::string name;
    std::string data;
};

/// How a case lays out its data: each entry opens one block.
struct BlockPlan
{
    bool streamed;
    int codec;
    uint32_t chunkSize;
};

// One row of the round-trip test. `blocks` must not be empty, since the data size is divided by
// its count.
struct ArchiveWriterLayoutCase
{
    const char* label;
    bool blocksInfoFirst;
    bool webForm;
    std::vector<BlockPlan> blocks;
};

uint32_t ArchiveWriterCrcOf(const std::string& data)
{
    return CRC32Finish(CRC32Update(CRC32Begin(), data.data(), data.size()));
}

bool PlansCodec(const ArchiveWriterLayoutCase& c, int codec)
{
    return std::any_of(c.blocks.begin(), c.blocks.end(),
                       [codec](const BlockPlan& plan) { return plan.codec == codec; });
}

/// The case's layout made with liblzma's encoder for the LZMA blocks (the writer has no LZMA compressor): the
/// same split of the data over the planned blocks, the same table position and signature form.
std::vector<uint8_t> BuildWithTestEncoder(const ArchiveWriterLayoutCase& c, const std::vector<WrittenFile>& files)
{
    std::vector<ArchiveTestFile> testFiles;
    for (const WrittenFile& file : files)
        testFiles.push_back({file.name, file.data});
    std::string all;
    const ArchiveNodeList nodes = TestArchiveNodes(testFiles, all);
    ArchiveBlockList blocks(kMemFile);
    std::vector<uint8_t> stored;
    // The + 1 rounds up so that the blocks reach the end of the data. The round-trip files hold
    // 309235 bytes: three blocks get 103079, 103079 and 103077, while 103078 each would drop the
    // final byte.
    const size_t perBlock = all.size() / c.blocks.size() + 1;
    for (size_t at = 0, i = 0; i < c.blocks.size(); ++i, at += perBlock)
    {
        const BlockPlan& plan = c.blocks[i];
        const size_t end = std::min(all.size(), at + perBlock);
        AppendTestBlocks(reinterpret_cast<const uint8_t*>(all.data()) + at, end - at, plan.codec, plan.streamed,
                         plan.chunkSize, blocks, stored);
    }
    ArchiveTestLayout layout;
    layout.infoAtEnd = !c.blocksInfoFirst;
    layout.webSignature = c.webForm;
    return AssembleTestArchive(blocks, stored, nodes, layout);
}
} // namespace

TEST_F(ArchiveWriterTest, WrittenArchivesMountAndReadBackByteIdentical)
{
    // Fields in order: label, tables before the data, web form, planned blocks. The chunk sizes
    // leave a short last chunk: 309235 bytes in chunks of 1000 end with one of 235.
    const std::vector<ArchiveWriterLayoutCase> cases = {
        {"lz4 chunks, tables at end", false, false, {{false, kCompressionLz4, 1000}}},
        {"lz4 chunks, tables first", true, false, {{false, kCompressionLz4, 4096}}},
        {"uncompressed stream, web form", false, true, {{true, kCompressionNone, 0}}},
        {"uncompressed chunks", false, false, {{false, kCompressionNone, 777}}},
        {"stream then lz4 chunks, tables first",
         true,
         false,
         {{true, kCompressionNone, 0}, {false, kCompressionLz4, 2048}}},
        // LZMA blocks come from liblzma's encoder.
        {"lzma chunks, tables first", true, false, {{false, kCompressionLzma, 4096}}},
        {"streamed lzma, tables at end", false, false, {{true, kCompressionLzma, 0}}},
        {"lzma chunks, streamed lzma, lz4 chunks, web form",
         false,
         true,
         {{false, kCompressionLzma, 30000}, {true, kCompressionLzma, 0}, {false, kCompressionLz4, 2048}}},
    };
    // Sizes chosen so that files straddle chunk and block borders (and the big one the 128 KiB windows of a
    // streamed block); one file is empty.
    const std::vector<WrittenFile> files = {{"CAB-1", PatternData(5000, 1)},
                                            {"CAB-1.resS", RandomData(3001, 2)},
                                            {"empty", ""},
                                            {"big.resource", PatternData(300000, 4)},
                                            {"dir/last.resource", PatternData(1234, 3)}};
    std::string all;
    for (const WrittenFile& file : files)
        all += file.data;

    for (const ArchiveWriterLayoutCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        // The case's index, taken from its address in the vector, gives it a file of its own; `c`
        // must stay a reference for this.
        const std::string path = folder / (std::string("archive-") + std::to_string(&c - cases.data()));
        // LZMA cases skip the writer along with its checksum and temporary-file checks; the reader
        // checks below apply to both paths.
        if (PlansCodec(c, kCompressionLzma))
            WriteBytes(path, BuildWithTestEncoder(c, files));
        else
        {
            ArchiveStorageWriter writer;
            ASSERT_TRUE(writer.Open(path.c_str(), c.blocksInfoFirst, c.webForm));
            // The data is split evenly over the planned blocks, fed in uneven pieces.
            const size_t perBlock = all.size() / c.blocks.size() + 1;
            size_t at = 0;
            for (const BlockPlan& plan : c.blocks)
            {
                ASSERT_TRUE(plan.streamed ? writer.BeginStreamedBlock(plan.codec, 1)
                                          : writer.BeginChunkedBlock(plan.codec, 5, plan.chunkSize));
                const size_t end = std::min(all.size(), at + perBlock);
                while (at < end)
                {
                    // Pieces of up to 2032 bytes that ignore chunk borders. The first ones start
                    // at 0, 333, 999 and 2331, so with 1000-byte chunks the third piece completes
                    // one chunk, fills the next and starts another.
                    const size_t piece = std::min<size_t>(end - at, 333 + at % 1700);
                    ASSERT_TRUE(writer.AddData(all.data() + at, piece));
                    at += piece;
                }
            }
            uint64_t offset = 0;
            for (const WrittenFile& file : files)
            {
                // Offsets count uncompressed bytes across block borders. The empty file sits at
                // 8001 with size 0, exactly where big.resource starts, and must be accepted.
                ASSERT_TRUE(writer.AddNode(file.name.c_str(), kArchiveNodeSerializedFile, offset, file.data.size()));
                offset += file.data.size();
            }
            uint32_t crc = 0;
            ASSERT_TRUE(writer.Finish(crc));
            // The checksum covers the uncompressed data, so codec, chunk size and table position
            // do not change it.
            EXPECT_EQ(crc, ArchiveWriterCrcOf(all));
            EXPECT_NE(access((path + ".tmp").c_str(), F_OK), 0) << "temporary file left behind";
        }

        ArchiveStorageReader* reader = QUARN_NEW(ArchiveStorageReader, kMemFile)();
        ASSERT_EQ(reader->Open(path.c_str()), 0);
        const ArchiveStorageHeader& header = reader->GetHeader();
        EXPECT_EQ(header.flags & kArchiveBlocksInfoAtEnd, c.blocksInfoFirst ? 0u : uint32_t(kArchiveBlocksInfoAtEnd));
        EXPECT_EQ(header.flags & kArchiveWebLayout, c.webForm ? uint32_t(kArchiveWebLayout) : 0u);
        EXPECT_NE(header.flags & kArchiveDirectoryInBlocksInfo, 0u);
        // The blocks info itself carries no codec, even where the data blocks are compressed.
        EXPECT_EQ(header.flags & kArchiveBlocksInfoCodecMask, 0u);
        EXPECT_EQ(std::string(header.signature.c_str()), c.webForm ? "QuarnWeb" : "QuarnFS");
        EXPECT_EQ(header.totalSize, ReadWholeFile(path).size());
        EXPECT_EQ(reader->GetUncompressedSize(), all.size());
        // One block with the codec is enough, since chunks that do not shrink are stored plain:
        // with 1000-byte chunks, the random file at 5000 to 8001 fills three whole chunks that LZ4
        // cannot reduce.
        for (int codec : {kCompressionLzma, kCompressionLz4})
        {
            const ArchiveBlockList& blocks = reader->GetBlocks();
            const bool stored = std::any_of(blocks.begin(), blocks.end(),
                                            [codec](const ArchiveStorageBlock& b)
                                            { return (b.flags & kArchiveBlockCodecMask) == codec; });
            EXPECT_EQ(stored, PlansCodec(c, codec)) << "blocks of codec " << codec;
        }
        // A streamed block without compression does not count, so the uncompressed stream cases
        // expect false.
        const bool streamedCompressed =
            std::any_of(c.blocks.begin(), c.blocks.end(),
                        [](const BlockPlan& plan) { return plan.streamed && plan.codec != kCompressionNone; });
        EXPECT_EQ(reader->HasStreamedCompressedBlocks(), streamedCompressed);
        reader->Release(kMemFile);

        std::vector<std::string> names;
        for (const WrittenFile& file : files)
            names.push_back(file.name);
        // In one read per file, then backwards in pieces that straddle block borders with every file open.
        std::map<std::string, std::string> back = ReadBackArchive(path, names);
        // big.resource takes 38 pieces, from the 6997 bytes at 293003 down to offset 0; the other
        // files fit in one.
        std::map<std::string, std::string> backwards = ReadBackArchiveBackwards(path, names, 7919);
        for (const WrittenFile& file : files)
        {
            // Compared as a bool so that a mismatch does not print 300000 bytes. After a failed
            // read the map holds a short error text instead of the contents, which 40 characters
            // are enough to show.
            EXPECT_TRUE(back[file.name] == file.data) << file.name;
            EXPECT_TRUE(backwards[file.name] == file.data) << file.name << ": " << backwards[file.name].substr(0, 40);
        }
    }
}

// Takes one chunked block through a compressed, a plain and a short chunk, then adds a streamed
// block, and looks at the block table before and after Finish.
TEST_F(ArchiveWriterTest, ChunkBlocksRecordCodecAndSizesAndIncompressibleChunksAreStoredPlain)
{
    const std::string path = folder / "chunks";
    const std::string text = PatternData(4096, 7);
    const std::string noise = RandomData(4096, 8);
    ArchiveStorageWriter writer;
    ASSERT_TRUE(writer.Open(path.c_str(), false, false));
    ASSERT_TRUE(writer.BeginChunkedBlock(kCompressionLz4, 5, 4096));
    ASSERT_TRUE(writer.AddData(text.data(), text.size()));   // whole chunk, compressed in place
    ASSERT_TRUE(writer.AddData(noise.data(), 100));          // buffered ...
    ASSERT_TRUE(writer.AddData(noise.data() + 100, 3996));   // ... completes the chunk
    ASSERT_TRUE(writer.AddData(text.data(), 10));            // a short last chunk
    ASSERT_TRUE(writer.BeginStreamedBlock(kCompressionNone, 1));
    // Two calls within one streamed block must give a single block of 100 bytes, not two of 50.
    ASSERT_TRUE(writer.AddData(noise.data(), 50));
    ASSERT_TRUE(writer.AddData(noise.data(), 50));

    const ArchiveBlockList& blocks = writer.GetBlocks();
    // The streamed block already has its 100 bytes but is not listed until Finish closes it.
    ASSERT_EQ(blocks.size(), 3u); // the short chunk was closed by the next BeginBlock
    EXPECT_EQ(blocks[0].flags, kCompressionLz4);
    EXPECT_EQ(blocks[0].uncompressedSize, 4096u);
    EXPECT_LT(blocks[0].compressedSize, 4096u);
    // The codec is recorded per block: random bytes do not shrink under LZ4, so this chunk has
    // flags 0 and equal sizes although LZ4 was requested.
    EXPECT_EQ(blocks[1].flags, 0u);
    EXPECT_EQ(blocks[1].uncompressedSize, 4096u);
    EXPECT_EQ(blocks[1].compressedSize, 4096u);
    EXPECT_EQ(blocks[2].uncompressedSize, 10u);

    // One node over all 8302 bytes, so reading it back crosses the three block borders.
    ASSERT_TRUE(writer.AddNode("all", 0, 0, 4096 * 2 + 10 + 100));
    uint32_t crc = 0;
    ASSERT_TRUE(writer.Finish(crc));
    ASSERT_EQ(writer.GetBlocks().size(), 4u);
    EXPECT_EQ(writer.GetBlocks()[3].flags, kArchiveBlockStreamed);
    EXPECT_EQ(writer.GetBlocks()[3].uncompressedSize, 100u);
    EXPECT_EQ(writer.GetBlocks()[3].compressedSize, 100u);
    const std::string expected = text + noise + text.substr(0, 10) + noise.substr(0, 50) + noise.substr(0, 50);
    EXPECT_TRUE(ReadBackArchive(path, {"all"})["all"] == expected);
    EXPECT_EQ(crc, ArchiveWriterCrcOf(expected));
}

// Ranges are half-open: "a" covers 0 to 10, "b" 10 to 15, and "c" is empty at 30. No data is added
// here, so AddNode accepts ranges before their bytes exist.
TEST_F(ArchiveWriterTest, NodeNamesAreUniqueAndRangesMayTouchButNotOverlap)
{
    ArchiveStorageWriter writer;
    ASSERT_TRUE(writer.Open((folder / "nodes").c_str(), false, false));
    ConsoleCapture console;
    EXPECT_TRUE(writer.AddNode("a", 0, 0, 10));
    EXPECT_TRUE(writer.AddNode("b", 0, 10, 5)); // touches "a"
    EXPECT_TRUE(writer.AddNode("c", 0, 30, 0));
    // The range at 100 is free, so the name alone causes the refusal.
    EXPECT_FALSE(writer.AddNode("a", 0, 100, 1));
    EXPECT_NE(ConsoleCapture::Text().find("Node 'a' already exists in the archive"), std::string::npos);
    EXPECT_FALSE(writer.AddNode("d", 0, 14, 2));
    EXPECT_NE(ConsoleCapture::Text().find("Node 'd' overlaps with existing node 'b' in the archive"),
              std::string::npos);
    // 5 + UINT64_MAX wraps to 4, an end before the start, which a plain comparison of ends could
    // take for a free range.
    EXPECT_FALSE(writer.AddNode("e", 0, 5, UINT64_MAX)); // a range that wraps around
    // It also shows that the refused "d", which would have held byte 15, left nothing behind.
    EXPECT_TRUE(writer.AddNode("f", 0, 15, 15));         // between "b" and "c"
}

TEST_F(ArchiveWriterTest, MisuseAndUnwritablePathsFailWithTheirMessages)
{
    ConsoleCapture console;
    {
        ArchiveStorageWriter writer;
        const std::string path = folder / "missing-dir/x";
        EXPECT_FALSE(writer.Open(path.c_str(), false, false));
        EXPECT_NE(ConsoleCapture::Text().find("Unable to open archive file for writing: '" + path + "'"),
                  std::string::npos);
        // Starts at 1 to show that a failed Finish still sets it to 0.
        uint32_t crc = 1;
        EXPECT_FALSE(writer.Finish(crc));
        EXPECT_EQ(crc, 0u);
    }
    {
        ArchiveStorageWriter writer;
        const std::string path = folder / "order";
        ASSERT_TRUE(writer.Open(path.c_str(), false, false));
        EXPECT_FALSE(writer.AddData("abc", 3));
        EXPECT_NE(ConsoleCapture::Text().find("BeginBlock must be called before adding any data to the archive '" +
                                              path + "'!"),
                  std::string::npos);
        // LZ4 has no stream mode, LZMA no compressor, and a chunked block needs a chunk size that readers
        // accept.
        EXPECT_FALSE(writer.BeginStreamedBlock(kCompressionLz4, 1));
        EXPECT_FALSE(writer.BeginChunkedBlock(kCompressionLzma, 1, 1024));
        EXPECT_FALSE(writer.BeginChunkedBlock(kCompressionLz4, 1, 0));
        EXPECT_FALSE(writer.BeginChunkedBlock(kCompressionLz4, 1, kMaxArchiveDecodedBlockSize + 1));
        // The limit itself is allowed, one more is not. The refused calls leave the writer usable,
        // and this block may stay without data when the next one opens.
        EXPECT_TRUE(writer.BeginChunkedBlock(kCompressionNone, 1, kMaxArchiveDecodedBlockSize));
        EXPECT_TRUE(writer.BeginChunkedBlock(kCompressionLz4, 1, 1024));
        EXPECT_TRUE(writer.AddData("abc", 3));
        uint32_t crc = 0;
        // No node names these bytes, yet Finish succeeds.
        EXPECT_TRUE(writer.Finish(crc));
        EXPECT_EQ(crc, ArchiveWriterCrcOf("abc"));
    }
}

// Finish with neither a block nor a node must still produce a file that the reader opens.
TEST_F(ArchiveWriterTest, EmptyArchiveIsValid)
{
    const std::string path = folder / "empty";
    ArchiveStorageWriter writer;
    ASSERT_TRUE(writer.Open(path.c_str(), true, false));
    uint32_t crc = 1;
    ASSERT_TRUE(writer.Finish(crc));
    EXPECT_EQ(crc, 0u); // CRC-32 of no bytes
    ArchiveStorageReader* reader = QUARN_NEW(ArchiveStorageReader, kMemFile)();
    EXPECT_EQ(reader->Open(path.c_str()), 0);
    EXPECT_EQ(reader->GetBlocks().size(), 0u);
    EXPECT_TRUE(reader->GetNodes().empty());
    reader->Release(kMemFile);
}
