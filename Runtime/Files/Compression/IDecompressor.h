// IDecompressor: the decompression side of the block codecs, made by CreateDecompressor.
#pragma once

#include <cstddef>

/// Decompresses whole buffers, or streams through a caller-held context (one context per stream at a time).
/// Holds no mutable state, so one object may serve several threads. Every operation reports failure through
/// its result and never logs.
class IDecompressor
{
public:
    IDecompressor() = default;
    IDecompressor(const IDecompressor&) = delete;
    IDecompressor& operator=(const IDecompressor&) = delete;
    virtual ~IDecompressor() = default;

    /// The codec number (CompressionType).
    virtual int GetCompressionType() const = 0;
    /// Decodes `input` into `output`. `inputSize` goes in as the input length and comes out as the bytes
    /// consumed; `outputSize` goes in as the output capacity and comes out as the bytes produced.
    virtual bool Decompress(const void* input, size_t& inputSize, void* output, size_t& outputSize) const = 0;
    /// Starts a stream in `context`: creates the context when it is null, else resets it for a new stream.
    /// False when the codec has no stream mode.
    virtual bool BeginStream(void*& context) const = 0;
    /// BeginStream for a stream known to decode to `outputSize` bytes, which lets a codec size its state to
    /// the data instead of trusting sizes stored in the stream.
    virtual bool BeginStreamOfSize(void*& context, size_t outputSize) const
    {
        (void)outputSize;
        return BeginStream(context);
    }
    /// Frees a context made by BeginStream (null is ignored).
    virtual void EndStream(void* context) const = 0;
    /// Decodes the next part of a stream: `inputSize` and `outputSize` go in as available and come out as
    /// consumed and produced. `finish` tells that no input follows this call's.
    virtual bool DecompressStream(void* context, const void* input, size_t& inputSize, void* output, size_t& outputSize,
                                  bool finish) const = 0;
};
