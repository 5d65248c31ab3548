// Lz4Decompressor: whole-buffer LZ4 block decoding (codecs 2 and 3).
#pragma once

#include "Runtime/Files/Compression/IDecompressor.h"

/// One bounds-checked LZ4 block decode per call; no stream mode.
class Lz4Decompressor final : public IDecompressor
{
public:
    /// 2, also when made for codec 3.
    int GetCompressionType() const override;
    /// Input size and output capacity must each be at most 2147483646. The whole input is one block;
    /// false when it does not decode within the capacity or decodes to nothing.
    bool Decompress(const void* input, size_t& inputSize, void* output, size_t& outputSize) const override;
    bool BeginStream(void*& context) const override;
    void EndStream(void* context) const override;
    bool DecompressStream(void* context, const void* input, size_t& inputSize, void* output, size_t& outputSize,
                          bool finish) const override;
};
