// Factories of the block codecs by codec number.
#include "Runtime/Files/Compression/CompressionFactory.h"

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Files/Compression/Lz4Compressor.h"
#include "Runtime/Files/Compression/Lz4Decompressor.h"
#include "Runtime/Files/Compression/LzmaDecompressor.h"

// Maps a codec number to a new codec object allocated under the caller's label, or to null when no
// class here serves that number.
ICompressor* CreateCompressor(int codec, MemoryLabel label)
{
    if (codec == kCompressionLz4)
        return QUARN_NEW(Lz4Compressor, label)();
    return nullptr;
}

IDecompressor* CreateDecompressor(int codec, MemoryLabel label)
{
    switch (codec)
    {
    case kCompressionLzma:
        return QUARN_NEW(LzmaDecompressor, label)();
    case kCompressionLz4:
    case kCompressionLz4HC:
        return QUARN_NEW(Lz4Decompressor, label)();
    // kCompressionNone lands here too, so null also stands for data that needs no decoder.
    default:
        return nullptr;
    }
}
