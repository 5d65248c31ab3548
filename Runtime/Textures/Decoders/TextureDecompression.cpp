/*
 * Turns one compressed image into RGBA pixels by choosing a decoder from the format code. The
 * dispatch sorts the format into ETC, ASTC or PVRTC, works out how many source bytes the image
 * takes, and refuses short or misshapen input before a decoder runs. A caller can first ask
 * whether the device lacks the format and print the warning, but the decoding itself depends on
 * neither step.
 */
#include "Runtime/Textures/Decoders/TextureDecompression.h"

#include <algorithm>

#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Gfx/Core/Caps/GraphicsCaps.h"
#include "Runtime/Textures/Decoders/ETCDecoder.h"
#include "Runtime/Textures/Decoders/PVRTCDecoder.h"
#include "Runtime/Textures/Image/TextureFormat.h"

// The format indexes the caps table, so the range test must come before the lookup. An
// uncompressed or out-of-range code answers false, the same answer as a supported one.
bool IsCompressedFormatUnsupported(TextureFormat format)
{
    if (!IsCompressedFormat(format) || format < 0 || format >= kTextureFormatCount)
        return false;
    return !GetGraphicsCaps().textureFormatSupport[format];
}

// A code outside the listed ranges is still reported, by its number in place of a family name.
void PrintDecompressionWarning(TextureFormat format)
{
    const char* family = nullptr;
    if (format >= 10 && format <= 12)
        family = "DXT";
    else if (format >= 30 && format <= 33)
        family = "PVRTC";
    else if (format == 34)
        family = "ETC";
    else if (format == 35 || format == 36)
        family = "ATC";
    else if (format >= 41 && format <= 44)
        family = "EAC";
    else if (format >= 45 && format <= 47)
        family = "ETC2";
    else if (format >= 48 && format <= 59)
        family = "ASTC";
    else if (format == 28 || format == 29)
        family = "Crunch";
    if (family != nullptr)
        ConsolePrintf("WARNING: %s texture format is not supported, decompressing texture\n", family);
    else
        ConsolePrintf("WARNING: Compressed texture format (%d) is not supported, decompressing texture\n",
                      int(format));
}

bool DecompressNativeTextureFormat(TextureFormat format, int width, int height, const uint8_t* source,
                                   size_t sourceSize, int destinationWidth, int destinationHeight,
                                   uint8_t* destination)
{
    const bool etc = format == kTexFormatETC1_RGB || (format >= kTexFormatETC2_RGB8 && format <= kTexFormatETC2_RGBA8);
    const bool astc = format >= kTexFormatASTC_RGB_4x4 && format <= kTexFormatASTC_RGBA_12x12;
    const bool pvrtc = format >= kTexFormatPVRTC_RGB_2bpp && format <= kTexFormatPVRTC_RGBA_4bpp;
    // Formats outside the three groups, DXT included, leave here without a log line.
    if (!etc && !astc && !pvrtc)
        return false;
    const uint64_t needed = ComputeImageSize(width, height, format);
    // ETC sizes below whole blocks are what the format stores; the decoders read whole blocks. A PVRTC grid is
    // at least two blocks each way.
    uint64_t blocks = needed;
    // Partial blocks count as whole ones: a 5x5 image spans 2x2 blocks, so at 8 bytes a block the
    // source must hold 32 bytes.
    if (etc)
        blocks = uint64_t((width + 3) / 4) * uint64_t((height + 3) / 4) * uint64_t(GetCompressedBlockBytes(format));
    else if (pvrtc)
    {
        // Blocks are 8x4 pixels at 2 bits and 4x4 at 4 bits, 8 bytes in both cases. An 8x8 image
        // at 2 bits is one block wide, but the grid counts two: 2 x 2 x 8 = 32 bytes.
        const int blockWidth = format <= kTexFormatPVRTC_RGBA_2bpp ? 8 : 4;
        const uint64_t grid = uint64_t(std::max(width / blockWidth, 2)) * uint64_t(std::max(height / 4, 2)) * 8;
        blocks = std::max(needed, grid);
    }
    if (source == nullptr || destination == nullptr || width <= 0 || height <= 0 || sourceSize < blocks ||
        destinationWidth < width || destinationHeight < height)
    {
        ErrorString(FormatString("Texture decompression refused: %zu bytes of format %d for a %dx%d image that needs "
                                 "%llu.",
                                 sourceSize, int(format), width, height, static_cast<unsigned long long>(blocks)));
        return false;
    }
    switch (format)
    {
    case kTexFormatETC1_RGB:
    case kTexFormatETC2_RGB8:
        return DecodeETC2RGB(destination, source, sourceSize, width, height, destinationWidth, destinationHeight);
    case kTexFormatETC2_RGB8A1:
        return DecodeETC2RGBPunchThrough(destination, source, sourceSize, width, height, destinationWidth,
                                         destinationHeight);
    case kTexFormatETC2_RGBA8:
        return DecodeETC2RGBA(destination, source, sourceSize, width, height, destinationWidth, destinationHeight);
    case kTexFormatPVRTC_RGB_2bpp:
    case kTexFormatPVRTC_RGBA_2bpp:
    case kTexFormatPVRTC_RGB_4bpp:
    case kTexFormatPVRTC_RGBA_4bpp:
        return DecodePVRTCImage(destination, source, sourceSize, width, height, destinationWidth,
                                format <= kTexFormatPVRTC_RGBA_2bpp);
    default:
    {
        static constexpr int kFootprints[6] = {4, 5, 6, 8, 10, 12};
        // The table index repeats after six codes, so the RGB and RGBA variants of a footprint
        // share an entry: offset 8 gives 8 % 6 = 2, the 6x6 block.
        const int n = kFootprints[(format - kTexFormatASTC_RGB_4x4) % 6];
        return DecompressASTCImage(source, sourceSize, width, height, destinationWidth, destinationHeight,
                                   destination, n, n);
    }
    }
}

// The unnamed mip index has no effect here: width, height and source must already describe the
// level to decode.
bool DecompressNativeTextureFormat(TextureFormat format, int width, int height, int, const uint8_t* source,
                                   size_t sourceSize, int destinationWidth, int destinationHeight,
                                   uint8_t* destination)
{
    return DecompressNativeTextureFormat(format, width, height, source, sourceSize, destinationWidth,
                                         destinationHeight, destination);
}
