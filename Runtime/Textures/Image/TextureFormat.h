// The texture formats: their numbering, the facts that follow from a format alone (kind, alpha, bytes per
// pixel or block, validity), the byte sizes of images and mip chains and the mip count of a size. Sizes are
// computed in 64 bits, so a callers' check can refuse an image that does not fit 32 bits.
#pragma once

#include <cstdint>

#include "Runtime/Gfx/Core/Device/GfxDeviceTypes.h"

/// The engine's texture formats.
enum TextureFormatNumber : int32_t
{
    kTexFormatAlpha8 = 1,
    kTexFormatARGB4444 = 2,
    kTexFormatRGB24 = 3,
    kTexFormatRGBA32 = 4,
    kTexFormatARGB32 = 5,
    kTexFormatARGBFloat = 6,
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
    kTexFormatUnnamed21 = 21, ///< two bytes per pixel without a channel description
    kTexFormatUnnamed22 = 22, ///< no size information
    kTexFormatRGBFloat = 23,  ///< software images only
    kTexFormatDXT1Crunched = 28,
    kTexFormatDXT5Crunched = 29,
    kTexFormatPVRTC_RGB_2bpp = 30,
    kTexFormatPVRTC_RGBA_2bpp = 31,
    kTexFormatPVRTC_RGB_4bpp = 32,
    kTexFormatPVRTC_RGBA_4bpp = 33,
    kTexFormatETC1_RGB = 34,
    kTexFormatATC_RGB = 35,
    kTexFormatATC_RGBA = 36,
    kTexFormatEAC_R11 = 41,
    kTexFormatEAC_R11_Signed = 42,
    kTexFormatEAC_RG11 = 43,
    kTexFormatEAC_RG11_Signed = 44,
    kTexFormatETC2_RGB8 = 45,
    kTexFormatETC2_RGB8A1 = 46,
    kTexFormatETC2_RGBA8 = 47,
    kTexFormatASTC_RGB_4x4 = 48,
    kTexFormatASTC_RGB_5x5 = 49,
    kTexFormatASTC_RGB_6x6 = 50,
    kTexFormatASTC_RGB_8x8 = 51,
    kTexFormatASTC_RGB_10x10 = 52,
    kTexFormatASTC_RGB_12x12 = 53,
    kTexFormatASTC_RGBA_4x4 = 54,
    kTexFormatASTC_RGBA_5x5 = 55,
    kTexFormatASTC_RGBA_6x6 = 56,
    kTexFormatASTC_RGBA_8x8 = 57,
    kTexFormatASTC_RGBA_10x10 = 58,
    kTexFormatASTC_RGBA_12x12 = 59,
    kTexFormatUnnamed60 = 60, ///< no size information
    kTexFormatUnnamed61 = 61,
};

/// Kinds of `PixelFormatInfo`.
enum PixelFormatKind : uint32_t
{
    kPixelFormatInteger = 1,
    kPixelFormatFloat = 256,
    kPixelFormatHalf = 65536,
};

/// One channel: (bits, shift, mask) of an integer format; (present, component, 1 << component) of a float one.
struct PixelChannelInfo
{
    uint32_t bits, shift, mask;
};

/// The channel layout of an uncompressed format for the software image code.
struct PixelFormatInfo
{
    uint32_t kind;
    int32_t bytesPerPixel;
    PixelChannelInfo luminance, alpha, red, green, blue;
};

bool IsValidTextureFormat(TextureFormat format);
bool IsCompressedFormat(TextureFormat format);
bool TextureFormatHasAlpha(TextureFormat format);
bool IsHalfFormat(TextureFormat format);
bool IsFloatFormat(TextureFormat format);
/// Bytes per pixel: 0 for compressed formats and numbers without a size; 0 outside 0..61.
int GetTextureFormatBytesPerPixel(TextureFormat format);
int GetTextureRowBytes(int width, TextureFormat format);
/// The layout row of the format; formats without one get the `RGBA32` row.
const PixelFormatInfo& GetPixelFormatInfo(TextureFormat format);
/// What sizes are rounded up to a multiple of: 4 for the 4x4 block formats, else 1.
int GetTextureFormatBlockAlignment(TextureFormat format);
/// The smallest side an upload or decompression buffer has: 16/8 for PVRTC, 4 for 4x4 blocks, else 1.
int GetTextureFormatMinimumSize(TextureFormat format);
/// Bytes of one compressed block: 8 for the 8-byte block formats, else 16.
int GetCompressedBlockBytes(TextureFormat format);

/// Bytes of one width x height image (sizes below 0 count as 0).
uint64_t ComputeImageSize(int width, int height, TextureFormat format);
/// 1 + floor(log2(max(w, h, d))); 0 when all three are 0.
int CalculateMipMapCount(int width, int height, int depth);
/// Bytes of the first `mipCount` levels; 0 for an empty size or a count below 1.
uint64_t ComputeMipChainSize(int width, int height, TextureFormat format, int mipCount);
uint64_t ComputeFullMipChainSize(int width, int height, TextureFormat format);
