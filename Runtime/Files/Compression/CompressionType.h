// Codec numbers of archive blocks, archive tables and compressed blobs (the low six bits of their flags).
#pragma once

/// Codec number stored in block and header flags.
enum CompressionType : int
{
    kCompressionNone = 0,
    kCompressionLzma = 1,
    kCompressionLz4 = 2,
    /// LZ4 data written with the high-compression setting; decoded like kCompressionLz4.
    kCompressionLz4HC = 3,
};

/// Mask of the codec bits inside block and header flags.
inline constexpr unsigned kCompressionTypeMask = 0x3F;
