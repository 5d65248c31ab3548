// LzmaDecompressor: raw LZMA decoding of blocks that begin with the 5 codec property bytes.
#pragma once

#include "Runtime/Files/Compression/IDecompressor.h"

/// Input is 5 property bytes followed by the raw LZMA stream (no size field). Decoding stops when the output
/// is full, the input ends or the end mark is met; an end mark is not required. Decoder memory comes from the
/// engine allocator under the "File" label and may fail quietly (a dictionary size read from the data is
/// never trusted). The dictionary is at most kMaxDictionarySize bytes: a stream that looks back further
/// fails with a decoder error.
class LzmaDecompressor final : public IDecompressor
{
public:
    /// The largest dictionary of the standard encoder presets (level 9 of both common encoders).
    static constexpr size_t kMaxDictionarySize = size_t(64) << 20;

    int GetCompressionType() const override;
    bool Decompress(const void* input, size_t& inputSize, void* output, size_t& outputSize) const override;
    bool BeginStream(void*& context) const override;
    /// The dictionary is at most `outputSize` bytes (and at least the codec's minimum) besides the stated
    /// maximum, whatever the property bytes say: a stream never looks back further than it has produced.
    bool BeginStreamOfSize(void*& context, size_t outputSize) const override;
    void EndStream(void* context) const override;
    /// The first call of a stream needs the 5 property bytes and consumes them. `finish` changes nothing:
    /// input may still follow a call that set it.
    bool DecompressStream(void* context, const void* input, size_t& inputSize, void* output, size_t& outputSize,
                          bool finish) const override;
};
