// Fuzz target of the pixel reads of compressed images: the first byte picks a decodable format (ETC, ETC2,
// ASTC, PVRTC) or an uncompressed one, the next two the width and height (1 to 32), four more a region (x, y,
// width, height) and two a bilinear sample; the rest is the image data, copied to exactly its size (often
// short of what the image needs). Reads must stay inside the data and the output.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Textures/Image/ImagePixelAccess.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "fuzz/FuzzRuntime.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzRuntime(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 9)
        return 0;
    static const TextureFormat kCodes[] = {30, 31, 32, 33, 34, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55,
                                           56, 57, 58, 59, 1,  3,  4,  5,  7,  14, 17, 20, 12, 41};
    const TextureFormat format = kCodes[data[0] % (sizeof(kCodes) / sizeof(kCodes[0]))];
    const int width = 1 + data[1] % 32;
    const int height = 1 + data[2] % 32;
    const int x = int(data[3] % 40) - 4;
    const int y = int(data[4] % 40) - 4;
    const int w = data[5] % 36;
    const int h = data[6] % 36;
    const float u = float(int(data[7]) - 64) / 64.0f;
    const float v = float(int(data[8]) - 64) / 64.0f;
    const std::vector<uint8_t> pixels(data + 9, data + size);
    const ImagePixels image{pixels.empty() ? nullptr : pixels.data(), pixels.size(), width, height, format};
    std::vector<ColorRGBA32> out32(size_t(w) * size_t(h) + 1);
    std::vector<ColorRGBA> out(size_t(w) * size_t(h) + 1);
    GetImagePixels32(image, x, y, w, h, out32.data());
    GetImagePixels(image, x, y, w, h, out.data());
    GetImagePixelBilinear(image, data[7] & 1, u, v);
    GetImagePixel(image, data[8] & 1, x, y);
    return 0;
}
