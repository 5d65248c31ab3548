#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Core/Allocator/BaseAllocator.h"
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Files/Archive/ArchiveStorageReader.h"
#include "Runtime/Files/Compression/CompressionFactory.h"
#include "Runtime/Files/Compression/LzmaDecompressor.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/Tests/ArchiveTestWriter.h"
#include "Runtime/Files/Tests/TemporaryFolder.h"

namespace
{
/// Sets the dictionary size of the LZMA property bytes at `at` to nearly 4 GiB.
void ClaimHugeDictionary(std::vector<uint8_t>& bytes, size_t at)
{
    bytes[at + 1] = 0xF0;
    bytes[at + 2] = 0xFF;
    bytes[at + 3] = 0xFF;
    bytes[at + 4] = 0xFF;
}

/// `text` as an LZMA block whose property bytes claim a dictionary of nearly 4 GiB.
std::vector<uint8_t> BlockClaimingAHugeDictionary(const std::string& text)
{
    std::vector<uint8_t> block = EncodeLzmaBlock(text.data(), text.size());
    if (block.size() > 5)
        ClaimHugeDictionary(block, 0);
    return block;
}
} // namespace

// Found by fuzzing the reader: a streamed LZMA block's decoder was sized by the dictionary the block's
// property bytes claim (up to 4 GiB) although the block header says how much the block decodes to. The
// decoder is now bounded by that size and still decodes the data.
TEST(FuzzArchiveReaderTest, StreamedLzmaBlockClaimingAHugeDictionaryReadsBack)
{
    CreateFileSystem();
    const std::vector<ArchiveTestFile> files = {{"CAB-big", PatternData(9000, 4)}, {"small", "abc", 0}};
    std::vector<uint8_t> bytes =
        BuildTestArchive(files, {kCompressionLzma, true, 0, kCompressionNone, false, false});
    const std::string all = files[0].data + files[1].data;
    const std::vector<uint8_t> block = EncodeLzmaBlock(all.data(), all.size());
    ASSERT_GT(block.size(), 16u);
    auto found = std::search(bytes.begin(), bytes.end(), block.begin(), block.begin() + 16);
    ASSERT_NE(found, bytes.end());
    ClaimHugeDictionary(bytes, size_t(found - bytes.begin()));

    TemporaryFolder folder;
    const std::string path = WriteBytes(folder / "huge-dictionary", bytes);
    auto* reader = QUARN_NEW(ArchiveStorageReader, kMemFile)();
    ASSERT_EQ(reader->Open(path.c_str()), 0);
    ASSERT_EQ(reader->GetNodes().size(), 2u);
    for (size_t i = 0; i < files.size(); ++i)
    {
        const ArchiveNode& node = reader->GetNodes()[i];
        std::string out(node.size, '\0');
        uint64_t read = 0;
        EXPECT_TRUE(reader->Read(node.offset, node.size, out.data(), read));
        EXPECT_EQ(out, files[i].data) << node.path.c_str();
    }
    reader->CloseFile();
    reader->Release(kMemFile);
    DestroyFileSystem();
}

// The codec side of the same bound, streamed in small pieces: the known size replaces the stored dictionary
// size.
TEST(FuzzArchiveReaderTest, LzmaStreamOfKnownSizeIgnoresTheStoredDictionarySize)
{
    const std::string text = PatternData(20000, 5);
    const std::vector<uint8_t> block = BlockClaimingAHugeDictionary(text);
    ASSERT_GT(block.size(), 5u);
    IDecompressor* lzma = CreateDecompressor(kCompressionLzma, kMemFile);
    ASSERT_NE(lzma, nullptr);
    void* context = nullptr;
    ASSERT_TRUE(lzma->BeginStreamOfSize(context, text.size()));
    std::string out(text.size(), '\0');
    size_t consumed = 0, produced = 0;
    while (produced < out.size())
    {
        size_t inSize = std::min<size_t>(consumed == 0 ? 7 : 3, block.size() - consumed);
        size_t outSize = std::min<size_t>(100, out.size() - produced);
        ASSERT_TRUE(lzma->DecompressStream(context, block.data() + consumed, inSize, out.data() + produced, outSize,
                                           consumed + inSize == block.size()));
        ASSERT_TRUE(inSize != 0 || outSize != 0) << "stalled at " << produced;
        consumed += inSize;
        produced += outSize;
    }
    EXPECT_EQ(out, text);
    // Codecs without their own sizing fall back to BeginStream.
    IDecompressor* lz4 = CreateDecompressor(kCompressionLz4, kMemFile);
    void* lz4Context = nullptr;
    EXPECT_FALSE(lz4->BeginStreamOfSize(lz4Context, 10));
    lzma->EndStream(context);
    QuarnDelete(lz4, kMemFile);
    QuarnDelete(lzma, kMemFile);
}

// A stream begun without its size took the dictionary its property bytes claim (nearly 4 GiB here); the
// decoder now keeps every dictionary within its stated maximum, and the stream still decodes.
TEST(FuzzArchiveReaderTest, LzmaStreamOfUnknownSizeKeepsItsDictionaryWithinTheMaximum)
{
    const std::string text = PatternData(30000, 7);
    const std::vector<uint8_t> block = BlockClaimingAHugeDictionary(text);
    ASSERT_GT(block.size(), 5u);
    IDecompressor* lzma = CreateDecompressor(kCompressionLzma, kMemFile);
    ASSERT_NE(lzma, nullptr);
    const BaseAllocator* allocator = GetMemoryManager().GetAllocator(kMemFile);
    ASSERT_NE(allocator, nullptr);
    const size_t before = allocator->UsedBytes();
    void* context = nullptr;
    ASSERT_TRUE(lzma->BeginStream(context));
    std::string out(text.size(), '\0');
    size_t inSize = block.size(), outSize = 1;
    ASSERT_TRUE(lzma->DecompressStream(context, block.data(), inSize, out.data(), outSize, false));
    // While the stream lives its decoder holds the dictionary.
    const size_t held = allocator->UsedBytes() - before;
    EXPECT_LE(held, LzmaDecompressor::kMaxDictionarySize + (size_t(1) << 20));
    size_t restIn = block.size() - inSize, restOut = out.size() - outSize;
    ASSERT_TRUE(lzma->DecompressStream(context, block.data() + inSize, restIn, out.data() + outSize, restOut, true));
    EXPECT_EQ(outSize + restOut, text.size());
    EXPECT_EQ(out, text);
    lzma->EndStream(context);
    QuarnDelete(lzma, kMemFile);
}
