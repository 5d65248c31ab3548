// Fuzz target of the LZMA block decoder: arbitrary bytes are decoded into a buffer of exactly the capacity the
// input's head asks for, once in one call and once streamed in the small input and output pieces the head
// picks; when both decodes succeed they must produce the same bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Files/Compression/CompressionFactory.h"
#include "Runtime/Files/Compression/LzmaDecompressor.h"
#include "fuzz/BlockFuzzInput.h"
#include "fuzz/FuzzCoreRuntime.h"

namespace
{
/// The property bytes the first streamed call needs.
constexpr size_t kPropertyBytes = 5;
/// A stream begun without its size allocates the dictionary its property bytes state, up to the decoder's
/// maximum. Streams stating more are begun with their size instead, which bounds the dictionary by the output:
/// both forms are fuzzed, without an allocation of the maximum for most inputs.
constexpr uint32_t kMaxStreamedDictionary = uint32_t(LzmaDecompressor::kMaxDictionarySize);

/// The dictionary size stored in the property bytes (little-endian, after the first byte).
uint32_t StoredDictionarySize(const BlockFuzzInput& input)
{
    if (input.blockSize < kPropertyBytes)
        return 0;
    return uint32_t(input.block[1]) | uint32_t(input.block[2]) << 8 | uint32_t(input.block[3]) << 16 |
           uint32_t(input.block[4]) << 24;
}

IDecompressor* g_Decompressor = nullptr;

/// Streams `input.block` through the decoder in pieces into `output`; false on a decoder error.
bool DecodeStreamed(const BlockFuzzInput& input, std::vector<uint8_t>& output, size_t& produced)
{
    void* context = nullptr;
    const bool begun = StoredDictionarySize(input) > kMaxStreamedDictionary
                           ? g_Decompressor->BeginStreamOfSize(context, output.size())
                           : g_Decompressor->BeginStream(context);
    if (!begun)
        return false;
    bool ok = true;
    size_t consumed = 0;
    produced = 0;
    while (produced < output.size())
    {
        const size_t piece = consumed == 0 ? std::max<size_t>(input.inputPiece, kPropertyBytes) : input.inputPiece;
        size_t inSize = std::min(piece, input.blockSize - consumed);
        size_t outSize = std::min<size_t>(input.outputPiece, output.size() - produced);
        const bool finish = consumed + inSize == input.blockSize;
        ok = g_Decompressor->DecompressStream(context, inSize == 0 ? nullptr : input.block + consumed, inSize,
                                              output.data() + produced, outSize, finish);
        if (!ok)
            break;
        if (inSize == 0 && outSize == 0)
            break;
        if (consumed + inSize > input.blockSize || produced + outSize > output.size())
            std::abort();
        consumed += inSize;
        produced += outSize;
    }
    g_Decompressor->EndStream(context);
    return ok;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzCoreRuntime(true);
    g_Decompressor = CreateDecompressor(kCompressionLzma, kMemFile);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BlockFuzzInput input;
    if (!SplitBlockFuzzInput(data, size, input))
        return 0;
    // A copy of exactly the block's size, so a read past its end is caught too.
    std::vector<uint8_t> block(input.block, input.block + input.blockSize);
    input.block = block.data();

    std::vector<uint8_t> whole(input.capacity);
    size_t wholeIn = block.size();
    size_t wholeOut = whole.size();
    const bool wholeOk = g_Decompressor->Decompress(block.empty() ? nullptr : block.data(), wholeIn,
                                                    whole.empty() ? nullptr : whole.data(), wholeOut);
    if (wholeOk && (wholeIn > block.size() || wholeOut > whole.size()))
        std::abort();

    std::vector<uint8_t> streamed(input.capacity);
    size_t streamedOut = 0;
    const bool streamedOk = DecodeStreamed(input, streamed, streamedOut);
    if (wholeOk && streamedOk &&
        (streamedOut != wholeOut || (wholeOut != 0 && std::memcmp(streamed.data(), whole.data(), wholeOut) != 0)))
        std::abort();
    return 0;
}
