// Lz4Compressor: whole-buffer LZ4 block compression.
#pragma once

#include "Runtime/Files/Compression/ICompressor.h"

/// One LZ4 block per call; no stream mode; the level is ignored.
class Lz4Compressor final : public ICompressor
{
public:
    int GetCompressionType() const override;
    /// size + size / 255 + 16 for sizes up to 0x7E000000, else 0.
    size_t GetMaxCompressedSize(size_t size) const override;
    /// Input size and output capacity must each be below 2147483647.
    bool Compress(const void* input, size_t inputSize, void* output, size_t& outputSize, int level) const override;
    bool BeginStream(void*& context, int level) const override;
    void EndStream(void* context) const override;
    bool CompressStream(void* context, const void* input, size_t& inputSize, void* output, size_t& outputSize,
                        bool finish) const override;
};
