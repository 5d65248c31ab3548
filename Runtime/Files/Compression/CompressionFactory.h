// Factories of the block codecs by codec number.
#pragma once

#include "Runtime/Core/Allocator/MemoryLabel.h"
#include "Runtime/Files/Compression/CompressionType.h"
#include "Runtime/Files/Compression/ICompressor.h"
#include "Runtime/Files/Compression/IDecompressor.h"

/// A compressor for `codec` allocated under `label` (free it with QuarnDelete(object, label)), or null.
/// Only LZ4 (2) compresses; callers store data uncompressed for the other codecs.
ICompressor* CreateCompressor(int codec, MemoryLabel label);
/// A decompressor for `codec` allocated under `label` (free it with QuarnDelete(object, label)), or null:
/// LZMA (1), LZ4 (2) and LZ4 high-compression (3).
IDecompressor* CreateDecompressor(int codec, MemoryLabel label);
