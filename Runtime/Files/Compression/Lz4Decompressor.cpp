// Lz4Decompressor: whole-buffer LZ4 block decoding (codecs 2 and 3).
#include "Runtime/Files/Compression/Lz4Decompressor.h"

#include <lz4.h>

#include "Runtime/Files/Compression/CompressionType.h"

namespace
{
/// Largest input size and output capacity (the library counts in int).
constexpr size_t kDecompressSizeLimit = 2147483646;
} // namespace

int Lz4Decompressor::GetCompressionType() const
{
    return kCompressionLz4;
}

bool Lz4Decompressor::Decompress(const void* input, size_t& inputSize, void* output, size_t& outputSize) const
{
    // Tested before the casts to int below, which could turn a larger size into a negative count.
    // A refusal here leaves both sizes as the caller passed them.
    if (inputSize > kDecompressSizeLimit || outputSize > kDecompressSizeLimit)
        return false;
    if (input == nullptr || (output == nullptr && outputSize != 0))
        return false;
    // A successful decode uses up the whole input, so inputSize already holds the consumed count
    // and is not written.
    int decoded = LZ4_decompress_safe(static_cast<const char*>(input), static_cast<char*>(output),
                                      static_cast<int>(inputSize), static_cast<int>(outputSize));
    // Negative means a malformed block or too little room, zero an empty block: -7 and 0 both give
    // size 0 and false.
    outputSize = decoded > 0 ? static_cast<size_t>(decoded) : 0;
    return decoded > 0;
}

bool Lz4Decompressor::BeginStream(void*&) const
{
    return false;
}

void Lz4Decompressor::EndStream(void*) const {}

bool Lz4Decompressor::DecompressStream(void*, const void*, size_t&, void*, size_t&, bool) const
{
    return false;
}
