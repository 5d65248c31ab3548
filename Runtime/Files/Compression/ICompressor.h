// ICompressor: the compression side of the block codecs, made by CreateCompressor.
#pragma once

#include <cstddef>

/// Compresses whole buffers, or streams through a caller-held context. Holds no mutable state, so one
/// object may serve several threads. Every operation reports failure through its result and never logs.
class ICompressor
{
public:
    ICompressor() = default;
    ICompressor(const ICompressor&) = delete;
    ICompressor& operator=(const ICompressor&) = delete;
    virtual ~ICompressor() = default;

    /// The codec number (CompressionType).
    virtual int GetCompressionType() const = 0;
    /// Output capacity that always suffices for `size` input bytes; 0 when the input is too large.
    virtual size_t GetMaxCompressedSize(size_t size) const = 0;
    /// Compresses `input` into `output`, whose capacity `outputSize` holds on entry; on success `outputSize`
    /// becomes the compressed length.
    virtual bool Compress(const void* input, size_t inputSize, void* output, size_t& outputSize, int level) const = 0;
    /// Creates a stream context in `context`; false when the codec has no stream mode.
    virtual bool BeginStream(void*& context, int level) const = 0;
    /// Frees a context made by BeginStream.
    virtual void EndStream(void* context) const = 0;
    /// Compresses part of a stream: `inputSize` and `outputSize` go in as available and come out as used.
    virtual bool CompressStream(void* context, const void* input, size_t& inputSize, void* output, size_t& outputSize,
                                bool finish) const = 0;
};
