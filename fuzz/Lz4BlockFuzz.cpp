// Fuzz target of the LZ4 block decoder: arbitrary bytes are decoded into a buffer of exactly the capacity the
// input's head asks for (so any write past it is caught); a block that decodes is compressed again and must
// decode back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Files/Compression/CompressionFactory.h"
#include "fuzz/BlockFuzzInput.h"
#include "fuzz/FuzzCoreRuntime.h"

namespace
{
IDecompressor* g_Decompressor = nullptr;
ICompressor* g_Compressor = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzCoreRuntime(true);
    g_Decompressor = CreateDecompressor(kCompressionLz4, kMemFile);
    g_Compressor = CreateCompressor(kCompressionLz4, kMemFile);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BlockFuzzInput input;
    if (!SplitBlockFuzzInput(data, size, input))
        return 0;
    // A copy of exactly the block's size, so a read past its end is caught too.
    std::vector<uint8_t> block(input.block, input.block + input.blockSize);
    std::vector<uint8_t> output(input.capacity);
    size_t inputSize = block.size();
    size_t outputSize = output.size();
    if (!g_Decompressor->Decompress(block.empty() ? nullptr : block.data(), inputSize,
                                    output.empty() ? nullptr : output.data(), outputSize))
        return 0;
    if (outputSize == 0 || outputSize > output.size())
        std::abort();

    std::vector<uint8_t> packed(g_Compressor->GetMaxCompressedSize(outputSize));
    size_t packedSize = packed.size();
    if (!g_Compressor->Compress(output.data(), outputSize, packed.data(), packedSize, 0))
        std::abort();
    std::vector<uint8_t> again(outputSize);
    size_t againIn = packedSize;
    size_t againOut = again.size();
    if (!g_Decompressor->Decompress(packed.data(), againIn, again.data(), againOut) || againOut != outputSize ||
        std::memcmp(again.data(), output.data(), outputSize) != 0)
        std::abort();
    return 0;
}
