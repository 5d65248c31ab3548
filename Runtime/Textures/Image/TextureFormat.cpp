/*
 * Answers questions about a texture format from its number alone, through range checks, switches
 * and constant tables, and builds byte sizes on top of those answers. A full mip chain size first
 * gets its level count, then adds up one image size per level; an image size uses block or bit
 * arithmetic for compressed numbers and falls back to the bytes-per-pixel table for the rest. The
 * ranges and table positions depend on the numeric values of the formats, so a renumbered format
 * must be changed in each of them. Nothing here keeps mutable state, so the functions can be
 * called in any order.
 */
#include "Runtime/Textures/Image/TextureFormat.h"

#include <algorithm>

namespace
{
constexpr int kFormatTableSize = 62;

// Indexed directly by format number. Only the first 30 entries are written out; the language fills
// the others up to 61 with 0, which is also the value for compressed formats, so 0 means "no
// per-pixel size" and not an error.
constexpr int8_t kBytesPerPixel[kFormatTableSize] = {
    0, 1, 2, 3, 4, 4, 16, 2, 3, 2, // 0-9
    0, 0, 0, 2, 4, 2, 4, 8, 4, 8,  // 10-19
    16, 2, 0, 12, 0, 0, 0, 0, 0, 0, // 20-29
};

constexpr PixelChannelInfo kNone = {0, 0, 0};

// Builds the mask from width and position: Int(5, 11) gives ((1 << 5) - 1) << 11 = 31 << 11 =
// 0xF800. `bits` must stay below 32, since a shift by the full word width is undefined.
constexpr PixelChannelInfo Int(uint32_t bits, uint32_t shift)
{
    return {bits, shift, ((1u << bits) - 1u) << shift};
}

// For float and half formats `shift` holds the position of the component in the pixel instead of a
// bit offset, so Component(2) is {1, 2, 4}. Readers must look at the format's kind before they use
// these fields.
constexpr PixelChannelInfo Component(uint32_t index)
{
    return {1, index, 1u << index};
}

constexpr PixelFormatInfo kRGBA32Info = {kPixelFormatInteger, 4, kNone, Int(8, 24), Int(8, 0), Int(8, 8), Int(8, 16)};

bool InRange(TextureFormat format, int low, int high)
{
    return format >= low && format <= high;
}
} // namespace

bool IsValidTextureFormat(TextureFormat format)
{
    // The accepted ranges leave out 23, 28 and 29, although those numbers have names, so a format
    // can have a pixel size or count as compressed and still be refused here.
    return InRange(format, 1, 22) || InRange(format, 30, 36) || InRange(format, 41, 61);
}

bool IsCompressedFormat(TextureFormat format)
{
    return InRange(format, 10, 12) || InRange(format, 28, 36) || InRange(format, 41, 59);
}

bool TextureFormatHasAlpha(TextureFormat format)
{
    switch (format)
    {
    case 1: case 2: case 4: case 5: case 6: case 9: case 11: case 12: case 13: case 14: case 17: case 20:
    case 31: case 33: case 36: case 46: case 47:
        return true;
    default:
        return InRange(format, 54, 59);
    }
}

bool IsHalfFormat(TextureFormat format)
{
    // Relies on the three half formats having consecutive numbers, 15 to 17.
    return InRange(format, kTexFormatRHalf, kTexFormatRGBAHalf);
}

bool IsFloatFormat(TextureFormat format)
{
    // Formats 6 and 23 lie outside the consecutive run 18 to 20 and need their own tests.
    return format == kTexFormatARGBFloat || InRange(format, kTexFormatRFloat, kTexFormatRGBAFloat) ||
           format == kTexFormatRGBFloat;
}

int GetTextureFormatBytesPerPixel(TextureFormat format)
{
    // The range test must come first, as the number is used as an array index.
    return InRange(format, 0, kFormatTableSize - 1) ? kBytesPerPixel[format] : 0;
}

int GetTextureRowBytes(int width, TextureFormat format)
{
    // Gives 0 for compressed formats, which have no per-pixel size. The product is an int, so the
    // width must be small enough for it to fit.
    return width * GetTextureFormatBytesPerPixel(format);
}

// The reference points to static storage and stays valid for the whole run. Since compressed and
// undescribed formats also receive the RGBA32 row, the result cannot tell a caller whether the
// format has a layout of its own.
const PixelFormatInfo& GetPixelFormatInfo(TextureFormat format)
{
    static constexpr PixelFormatInfo kAlpha8 = {kPixelFormatInteger, 1, kNone, Int(8, 0), kNone, kNone, kNone};
    static constexpr PixelFormatInfo kARGB4444 = {kPixelFormatInteger, 2, kNone, Int(4, 12), Int(4, 8), Int(4, 4),
                                                  Int(4, 0)};
    static constexpr PixelFormatInfo kRGB24 = {kPixelFormatInteger, 3, kNone, kNone, Int(8, 0), Int(8, 8),
                                               Int(8, 16)};
    static constexpr PixelFormatInfo kARGB32 = {kPixelFormatInteger, 4, kNone, Int(8, 0), Int(8, 8), Int(8, 16),
                                                Int(8, 24)};
    static constexpr PixelFormatInfo kARGBFloat = {kPixelFormatFloat, 16, kNone, Component(0), Component(1),
                                                   Component(2), Component(3)};
    static constexpr PixelFormatInfo kRGB565 = {kPixelFormatInteger, 2, kNone, kNone, Int(5, 11), Int(6, 5),
                                                Int(5, 0)};
    static constexpr PixelFormatInfo kBGR24 = {kPixelFormatInteger, 3, kNone, kNone, Int(8, 16), Int(8, 8),
                                               Int(8, 0)};
    static constexpr PixelFormatInfo kRGBA4444 = {kPixelFormatInteger, 2, kNone, Int(4, 0), Int(4, 12), Int(4, 8),
                                                  Int(4, 4)};
    static constexpr PixelFormatInfo kBGRA32 = {kPixelFormatInteger, 4, kNone, Int(8, 24), Int(8, 16), Int(8, 8),
                                                Int(8, 0)};
    static constexpr PixelFormatInfo kRHalf = {kPixelFormatHalf, 2, kNone, kNone, Component(0), kNone, kNone};
    static constexpr PixelFormatInfo kRGHalf = {kPixelFormatHalf, 4, kNone, kNone, Component(0), Component(1), kNone};
    static constexpr PixelFormatInfo kRGBAHalf = {kPixelFormatHalf, 8, kNone, Component(3), Component(0),
                                                  Component(1), Component(2)};
    static constexpr PixelFormatInfo kRFloat = {kPixelFormatFloat, 4, kNone, kNone, Component(0), kNone, kNone};
    static constexpr PixelFormatInfo kRGFloat = {kPixelFormatFloat, 8, kNone, kNone, Component(0), Component(1),
                                                 kNone};
    static constexpr PixelFormatInfo kRGBFloat = {kPixelFormatFloat, 12, kNone, kNone, Component(0), Component(1),
                                                  Component(2)};
    static constexpr PixelFormatInfo kRGBAFloat = {kPixelFormatFloat, 16, kNone, Component(3), Component(0),
                                                   Component(1), Component(2)};
    switch (format)
    {
    case kTexFormatAlpha8: return kAlpha8;
    case kTexFormatARGB4444: return kARGB4444;
    case kTexFormatRGB24: return kRGB24;
    case kTexFormatARGB32: return kARGB32;
    case kTexFormatARGBFloat: return kARGBFloat;
    case kTexFormatRGB565: return kRGB565;
    case kTexFormatBGR24: return kBGR24;
    case kTexFormatRGBA4444: return kRGBA4444;
    case kTexFormatBGRA32: return kBGRA32;
    case kTexFormatRHalf: return kRHalf;
    case kTexFormatRGHalf: return kRGHalf;
    case kTexFormatRGBAHalf: return kRGBAHalf;
    case kTexFormatRFloat: return kRFloat;
    case kTexFormatRGFloat: return kRGFloat;
    case kTexFormatRGBFloat: return kRGBFloat;
    case kTexFormatRGBAFloat: return kRGBAFloat;
    default: return kRGBA32Info;
    }
}

int GetTextureFormatBlockAlignment(TextureFormat format)
{
    return InRange(format, 10, 12) || InRange(format, 34, 36) || InRange(format, 41, 47) ? 4 : 1;
}

int GetTextureFormatMinimumSize(TextureFormat format)
{
    if (format == 30 || format == 31)
        return 16;
    if (format == 32 || format == 33)
        return 8;
    return GetTextureFormatBlockAlignment(format);
}

int GetCompressedBlockBytes(TextureFormat format)
{
    switch (format)
    {
    case 10: case 34: case 35: case 41: case 42: case 45: case 46:
        return 8;
    // Uncompressed numbers end up here too, so a result of 16 does not show that a format is
    // compressed.
    default:
        return 16;
    }
}

uint64_t ComputeImageSize(int width, int height, TextureFormat format)
{
    const uint64_t w = uint64_t(std::max(width, 0));
    const uint64_t h = uint64_t(std::max(height, 0));
    // Rounds up, so a partly covered block counts as a whole one: 5 pixels with side 4 give (5 +
    // 3) / 4 = 2 blocks.
    auto blocks = [](uint64_t size, uint64_t side) { return (size + side - 1) / side; };
    switch (format)
    {
    case 11: case 12: case 36:
        return blocks(w, 4) * blocks(h, 4) * 16;
    case 10: case 35:
        return blocks(w, 4) * blocks(h, 4) * 8;
    case 30: case 31:
        // Works in bits, with a minimum of 16 x 8 pixels at 2 bits each; the + 7 rounds up to
        // whole bytes. A 4 x 4 level takes 8 * 32 = 256 bits, which is 32 bytes.
        return (std::max<uint64_t>(h, 8) * (w < 16 ? 32 : 2 * w) + 7) / 8;
    case 32: case 33:
        return (std::max<uint64_t>(h, 8) * (w < 8 ? 32 : 4 * w) + 7) / 8;
    case 34: case 41: case 42: case 45: case 46:
        // Here the minimum is one 4 x 4 block at 4 bits per pixel: a 1 x 1 level takes 4 * 16 = 64
        // bits, or 8 bytes.
        return (std::max<uint64_t>(h, 4) * (w < 4 ? 16 : 4 * w) + 7) / 8;
    case 43: case 44: case 47:
        return (std::max<uint64_t>(h, 4) * (w < 4 ? 32 : 8 * w) + 7) / 8;
    case 21:
        return w * h * 2;
    default:
        break;
    }
    if (InRange(format, 48, 59))
    {
        static constexpr uint64_t kFootprints[6] = {4, 5, 6, 8, 10, 12};
        // The RGB run 48 to 53 and the RGBA run 54 to 59 list the same block sides in the same
        // order, so the remainder serves both. Formats 49 and 55 both give index 1, side 5; a 16 x
        // 16 image then has 4 * 4 blocks of 16 bytes, 256 in total.
        const uint64_t n = kFootprints[(format - 48) % 6];
        return blocks(w, n) * blocks(h, n) * 16;
    }
    return h * w * uint64_t(GetTextureFormatBytesPerPixel(format));
}

int CalculateMipMapCount(int width, int height, int depth)
{
    // The largest side decides, and each halving down to 1 adds a level: 256 x 64 x 1 gives 9. A
    // negative side turns into a huge unsigned value and yields 32.
    const uint32_t largest = std::max({uint32_t(width), uint32_t(height), uint32_t(depth)});
    int count = 0;
    for (uint32_t v = largest; v != 0; v >>= 1)
        ++count;
    return count;
}

uint64_t ComputeMipChainSize(int width, int height, TextureFormat format, int mipCount)
{
    // Without this test an empty image would be charged for 1 x 1 levels, because the loop raises
    // each side to at least 1.
    if (width == 0 || height == 0 || mipCount <= 0)
        return 0;
    uint64_t total = 0;
    for (int i = 0; i < mipCount; ++i)
    {
        // Shifting an int by 32 or more is undefined, so later levels reuse shift 31, where both
        // sides are already 1.
        const int shift = std::min(i, 31);
        total += ComputeImageSize(std::max(1, width >> shift), std::max(1, height >> shift), format);
    }
    return total;
}

uint64_t ComputeFullMipChainSize(int width, int height, TextureFormat format)
{
    return ComputeMipChainSize(width, height, format, CalculateMipMapCount(width, height, 1));
}
