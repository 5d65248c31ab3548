/*
 * Computes row and image sizes for texture formats and decides whether a compressed one has to be
 * decompressed for the current device. Size requests try the PVRTC range first, then the block
 * shape, and last the bytes per pixel, so a format known to none of these comes out as 0. The
 * support check combines the same block shape lookup with the per-format table in the graphics
 * caps. The warning only prints; it does not check support itself, so the caller has to ask first.
 */
#include "Runtime/Textures/Image/TextureFormatInfo.h"

#include <algorithm>

#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Gfx/Caps/GraphicsCaps.h"

namespace
{
/// Block side and bytes per block of the block formats; {0, 0} for others.
struct BlockShape
{
    int width, height, bytes;
};

// PVRTC formats 30 to 33 deliberately get {0, 0, 0} here as well, so callers have to handle that
// range separately, before or beside this lookup.
BlockShape GetBlockShape(TextureFormat format)
{
    switch (format)
    {
    case kTexFormatDXT1:
    case 34: // ETC1
    case 35: // ATC RGB
    case 41: // EAC R11
    case 42:
    case 45: // ETC2 RGB
    case 46: // ETC2 with punch-through alpha
        return {4, 4, 8};
    case kTexFormatDXT3:
    case kTexFormatDXT5:
    case 36: // ATC RGBA
    case 43: // EAC RG11
    case 44:
    case 47: // ETC2 RGBA
        return {4, 4, 16};
    default:
        break;
    }
    if (format >= 48 && format <= 59)
    {
        static constexpr int kSides[6] = {4, 5, 6, 8, 10, 12};
        // Both ASTC runs share the order of sides: 52 and 58 each give index 4, side 10.
        const int side = kSides[(format - 48) % 6];
        return {side, side, 16};
    }
    return {0, 0, 0};
}

// A size of 0 is raised to 1, so an empty image in a block format still takes one block, while an
// uncompressed one takes 0 bytes.
size_t Blocks(int size, int side)
{
    return size_t((std::max(size, 1) + side - 1) / side);
}
} // namespace

int GetFormatPixelPadding(TextureFormat format)
{
    switch (format)
    {
    case kTexFormatAlpha8:
        return 1;
    case kTexFormatARGB4444:
    case kTexFormatRGB565:
    case kTexFormatR16:
    case kTexFormatRGBA4444:
    case kTexFormatRHalf:
        return 2;
    case kTexFormatRGB24:
    case kTexFormatBGR24:
        return 3;
    case kTexFormatRGBA32:
    case kTexFormatARGB32:
    case kTexFormatBGRA32:
    case kTexFormatRGHalf:
    case kTexFormatRFloat:
        return 4;
    case kTexFormatRGBAHalf:
    case kTexFormatRGFloat:
        return 8;
    case 23: // RGB float
        return 12;
    case kTexFormatFloatRGBA:
    case kTexFormatRGBAFloat:
        return 16;
    default:
        return 0;
    }
}

bool IsCompressedFormat(TextureFormat format)
{
    return GetBlockShape(format).bytes != 0 || (format >= 30 && format <= 33);
}

int GetFormatBlockSize(TextureFormat format)
{
    if (format == 30 || format == 31)
        return 16;
    if (format == 32 || format == 33)
        return 8;
    // Leaves 34 to 36 and 41 to 47, as the numbers 37 to 40 are cut out of the range.
    if ((format >= 10 && format <= 12) || (format >= 34 && format <= 47 && !(format >= 37 && format <= 40)))
        return 4;
    return 1;
}

size_t ComputeRowBytes(int width, TextureFormat format)
{
    // A negative width must be removed before the conversion to size_t, which would make it
    // enormous.
    width = std::max(width, 0);
    if (format >= 30 && format <= 33)
    {
        const bool twoBits = format <= 31;
        // The factor 4 is the height of a block row in pixels: 32 pixels at 2 bits give 32 * 2 * 4
        // / 8 = 32 bytes.
        return size_t(std::max(width, twoBits ? 16 : 8)) * (twoBits ? 2 : 4) * 4 / 8;
    }
    const BlockShape block = GetBlockShape(format);
    if (block.bytes != 0)
        return Blocks(width, block.width) * size_t(block.bytes);
    return size_t(width) * size_t(GetFormatPixelPadding(format));
}

size_t ComputeTextureSize(int width, int height, TextureFormat format)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (format >= 30 && format <= 33)
    {
        // PVRTC: 2 or 4 bits per pixel over a level of at least 16x8 (2 bpp) or 8x8 (4 bpp) pixels.
        const bool twoBits = format <= 31;
        return size_t(std::max(width, twoBits ? 16 : 8)) * size_t(std::max(height, 8)) * (twoBits ? 2 : 4) / 8;
    }
    const BlockShape block = GetBlockShape(format);
    // A 10 x 6 DXT1 image has 3 * 2 blocks of 8 bytes, so 48 bytes.
    if (block.bytes != 0)
        return Blocks(width, block.width) * Blocks(height, block.height) * size_t(block.bytes);
    return size_t(width) * size_t(height) * size_t(GetFormatPixelPadding(format));
}

bool IsCompressedFormatUnsupported(TextureFormat format)
{
    // The bounds are tested before the format indexes the caps table. Uncompressed formats return
    // false, meaning only that no decompression question arises for them.
    if (!IsCompressedFormat(format) || format < 0 || format >= kTextureFormatCount)
        return false;
    return !GetGraphicsCaps().textureFormatSupport[format];
}

void PrintUnsupportedCompressedFormatWarning(TextureFormat format)
{
    const char* family = nullptr;
    if (format >= kTexFormatDXT1 && format <= kTexFormatDXT5)
        family = "DXT";
    else if (format >= 30 && format <= 33)
        family = "PVRTC";
    else if (format == 35 || format == 36)
        family = "ATC";
    else if (format == 34)
        family = "ETC";
    else if (format >= 41 && format <= 44)
        family = "EAC";
    else if (format >= 45 && format <= 47)
        family = "ETC2";
    else if (format >= 48 && format <= 59)
        family = "ASTC";
    else if (format == 28 || format == 29)
        family = "Crunch";
    // A compressed format outside the listed families is reported by its number.
    if (family != nullptr)
        ConsolePrintf("WARNING: %s texture format is not supported, decompressing texture\n", family);
    else
        ConsolePrintf("WARNING: Compressed texture format (%d) is not supported, decompressing texture\n", int(format));
}
