// The pixel rules of the engine's texture formats: bytes per pixel, the smallest level side, the size of a
// row and of a whole image, and which compressed formats the device cannot sample (those are decompressed
// into 8-bit RGBA before upload).
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Gfx/Device/GfxDeviceTypes.h"

/// Engine texture formats these helpers and the image views know by name.
enum TextureFormatNumber : int32_t
{
    kTexFormatAlpha8 = 1,
    kTexFormatARGB4444 = 2,
    kTexFormatRGB24 = 3,
    kTexFormatRGBA32 = 4,
    kTexFormatARGB32 = 5,
    kTexFormatFloatRGBA = 6, ///< four 32-bit floats, like 20 (GL reads it back only through a conversion)
    kTexFormatRGB565 = 7,
    kTexFormatBGR24 = 8,
    kTexFormatR16 = 9,
    kTexFormatDXT1 = 10,
    kTexFormatDXT3 = 11,
    kTexFormatDXT5 = 12,
    kTexFormatRGBA4444 = 13,
    kTexFormatBGRA32 = 14,
    kTexFormatRHalf = 15,
    kTexFormatRGHalf = 16,
    kTexFormatRGBAHalf = 17,
    kTexFormatRFloat = 18,
    kTexFormatRGFloat = 19,
    kTexFormatRGBAFloat = 20,
};

/// Bytes per pixel of an uncompressed format; 0 for block-compressed and unknown formats.
int GetFormatPixelPadding(TextureFormat format);
/// Whether the format is stored in compressed blocks.
bool IsCompressedFormat(TextureFormat format);
/// The smallest side in pixels of a level: 16 (PVRTC 2 bpp RGB/RGBA), 8 (PVRTC 4 bpp), 4 (4x4 block formats), 1.
int GetFormatBlockSize(TextureFormat format);
/// Bytes of one row of `width` pixels (a row of blocks for block formats); 0 for unknown formats.
size_t ComputeRowBytes(int width, TextureFormat format);
/// Bytes of a width x height image, block formats rounded up to whole blocks; 0 for unknown formats.
size_t ComputeTextureSize(int width, int height, TextureFormat format);
/// Whether the format is compressed and the graphics caps' per-format table does not mark it supported.
bool IsCompressedFormatUnsupported(TextureFormat format);
/// Prints the console warning that textures of the (compressed) format are decompressed.
void PrintUnsupportedCompressedFormatWarning(TextureFormat format);
