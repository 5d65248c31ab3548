// Lz4Compressor: whole-buffer LZ4 block compression.
#include "Runtime/Files/Compression/Lz4Compressor.h"

#include <lz4.h>

#include "Runtime/Files/Compression/CompressionType.h"

namespace
{
/// Largest input the size bound is defined for.
constexpr size_t kMaxBoundedInput = 0x7E000000;
/// Input sizes and capacities must stay below this (the library counts in int).
constexpr size_t kCompressSizeLimit = 2147483647;
} // namespace

int Lz4Compressor::GetCompressionType() const
{
    return kCompressionLz4;
}

size_t Lz4Compressor::GetMaxCompressedSize(size_t size) const
{
    if (size > kMaxBoundedInput)
        return 0;
    return size + size / 255 + 16;
}

bool Lz4Compressor::Compress(const void* input, size_t inputSize, void* output, size_t& outputSize, int) const
{
    if (inputSize >= kCompressSizeLimit || outputSize >= kCompressSizeLimit)
        return false;
    if ((input == nullptr && inputSize != 0) || output == nullptr)
        return false;
    int written = LZ4_compress_default(static_cast<const char*>(input), static_cast<char*>(output),
                                       static_cast<int>(inputSize), static_cast<int>(outputSize));
    outputSize = written > 0 ? static_cast<size_t>(written) : 0;
    return written > 0;
}

bool Lz4Compressor::BeginStream(void*&, int) const
{
    return false;
}

void Lz4Compressor::EndStream(void*) const {}

bool Lz4Compressor::CompressStream(void*, const void*, size_t&, void*, size_t&, bool) const
{
    return false;
}
