// Fuzz target of the compressed-texture block decoders: the first byte picks a compressed format (every code
// from 10 to 12 and 28 to 59, decoded or refused), the next two the width and height (1 to 17), the rest is
// the block data, copied to exactly its size. The destination is exactly the block-rounded image, so a read
// past the data or a write past the image is caught; data shorter than the image needs decodes nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Runtime/Textures/Decoders/DXTDecoder.h"
#include "Runtime/Textures/Decoders/TextureDecompression.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "fuzz/FuzzRuntime.h"

namespace
{
/// The block footprint of a compressed format.
void BlockSize(TextureFormat format, int& x, int& y)
{
    x = y = 4;
    switch (format)
    {
    case kTexFormatPVRTC_RGB_2bpp:
    case kTexFormatPVRTC_RGBA_2bpp: x = 8; break;
    case kTexFormatASTC_RGB_5x5:
    case kTexFormatASTC_RGBA_5x5: x = y = 5; break;
    case kTexFormatASTC_RGB_6x6:
    case kTexFormatASTC_RGBA_6x6: x = y = 6; break;
    case kTexFormatASTC_RGB_8x8:
    case kTexFormatASTC_RGBA_8x8: x = y = 8; break;
    case kTexFormatASTC_RGB_10x10:
    case kTexFormatASTC_RGBA_10x10: x = y = 10; break;
    case kTexFormatASTC_RGB_12x12:
    case kTexFormatASTC_RGBA_12x12: x = y = 12; break;
    default: break;
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzRuntime(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    static const TextureFormat kCodes[] = {10, 11, 12, 28, 29, 30, 31, 32, 33, 34, 35, 36, 41, 42, 43, 44, 45,
                                           46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59};
    const TextureFormat format = kCodes[data[0] % (sizeof(kCodes) / sizeof(kCodes[0]))];
    const int width = 1 + data[1] % 17;
    const int height = 1 + data[2] % 17;
    std::vector<uint8_t> blocks(data + 3, data + size);
    int bx = 4, by = 4;
    BlockSize(format, bx, by);
    const int dw = (width + bx - 1) / bx * bx;
    const int dh = (height + by - 1) / by * by;
    std::vector<uint8_t> destination(size_t(dw) * size_t(dh) * 4, 0xA5);
    const uint64_t needed = ComputeImageSize(width, height, format);
    bool decoded;
    if (format == kTexFormatDXT1 || format == kTexFormatDXT3 || format == kTexFormatDXT5)
        decoded = DecompressTextureImage(format, width, height, blocks.empty() ? nullptr : blocks.data(),
                                         blocks.size(), dw, dh, destination.data());
    else
        decoded = DecompressNativeTextureFormat(format, width, height, blocks.empty() ? nullptr : blocks.data(),
                                                blocks.size(), dw, dh, destination.data());
    if (decoded && uint64_t(blocks.size()) < needed)
        std::abort(); // data shorter than the image must decode nothing
    return 0;
}
