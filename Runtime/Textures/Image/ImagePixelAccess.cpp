/*
 * Reads and writes single pixels, bilinear samples and rectangles of an image held in memory.
 * Uncompressed pixels are addressed directly in rows without padding, while block-compressed ones
 * are first decoded into a temporary RGBA region that covers the requested rectangle. The
 * rectangle calls check everything first and answer false on bad input; the calls that return a
 * colour wrap or clamp their coordinates and fall back to white. Whoever decodes a region directly
 * owns its pixels and has to free them.
 */
#include "Runtime/Textures/Image/ImagePixelAccess.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Textures/Decoders/TextureDecompression.h"
#include "Runtime/Textures/Image/PixelConversion.h"
#include "Runtime/Textures/Image/TextureFormat.h"

namespace imagepixelaccess
{
constexpr const char* kUnsupportedRead = "Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, "
                                         "Alpha8, RGBAFloat, RGBAHalf or one of supported compressed formats.";
constexpr const char* kUnsupportedWrite =
    "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats";

// Mode 1 clamps to the edge, and every other mode repeats. For size 4, -1 clamps to 0 but repeats
// to 3, because -1 % 4 is -1 in C++ and needs the size added; 9 clamps to 3 and repeats to 1. A
// size of zero or less gives 0, which avoids a division by zero but is not a valid pixel, so
// callers test for empty images themselves.
int FixCoordinate(int value, int size, int wrapMode)
{
    if (size <= 0)
        return 0;
    if (value >= 0 && value < size)
        return value;
    if (wrapMode == 1)
        return value < 0 ? 0 : size - 1;
    const int wrapped = value % size;
    return wrapped < 0 ? wrapped + size : wrapped;
}

/// The block footprint of a region-decodable format (4 for ETC, n for ASTC n x n).
int BlockFootprint(TextureFormat format)
{
    if (format >= kTexFormatASTC_RGB_4x4 && format <= kTexFormatASTC_RGBA_12x12)
    {
        static constexpr int kFootprints[6] = {4, 5, 6, 8, 10, 12};
        // RGB and RGBA codes each run through the same six footprints, hence the remainder: offset
        // 7 gives entry 1, a 5x5 block.
        return kFootprints[(format - kTexFormatASTC_RGB_4x4) % 6];
    }
    return 4;
}

/// The bytes of the uncompressed pixel (x, y), or null when the image is too short to hold it.
const uint8_t* PixelAt(const ImagePixels& image, int x, int y)
{
    const int bytes = GetTextureFormatBytesPerPixel(image.format);
    if (bytes <= 0 || image.data == nullptr)
        return nullptr;
    // Only the end of the pixel is compared with the data size; x and y must already lie inside
    // the image. In an RGB24 image 10 wide, pixel (3, 2) starts at (2 x 10 + 3) x 3 = 69 and needs
    // 72 bytes.
    const size_t offset = (size_t(y) * size_t(image.width) + size_t(x)) * size_t(bytes);
    return offset + size_t(bytes) <= image.size ? image.data + offset : nullptr;
}

/// True when every byte of the uncompressed rectangle lies inside the data.
bool RectangleInData(const ImagePixels& image, int x, int y, int w, int h)
{
    const int bytes = GetTextureFormatBytesPerPixel(image.format);
    if (bytes <= 0)
        return false;
    // The last pixel of the last row ends furthest into the data, so one comparison covers the
    // rectangle, provided it lies inside the image. A 2x2 rectangle at (1, 1) in a 4 wide RGBA32
    // image ends at (2 x 4 + 3) x 4 = 44 bytes.
    const uint64_t last = (uint64_t(y + h - 1) * uint64_t(image.width) + uint64_t(x + w)) * uint64_t(bytes);
    return image.data != nullptr && last <= image.size;
}

// Gate for the two rectangle readers. A format added here also needs a conversion that suits it in
// both of their pixel loops; single-pixel reads do not consult this list.
bool CanReadUncompressed(TextureFormat format)
{
    switch (format)
    {
    case kTexFormatAlpha8:
    case kTexFormatRGB24:
    case kTexFormatRGBA32:
    case kTexFormatARGB32:
    case kTexFormatBGRA32:
    case kTexFormatRGBAHalf:
    case kTexFormatRGB565:
    case kTexFormatRGBAFloat:
        return true;
    default:
        return false;
    }
}

void LogOutOfBounds(int x, int y, int w, int h, int width, int height)
{
    // Later conditions overwrite the earlier text: one message names the last failing side.
    char message[256] = {};
    if (x < 0)
        std::snprintf(message, 255, "Texture rectangle is out of bounds (%d < 0)", x);
    if (y < 0)
        std::snprintf(message, 255, "Texture rectangle is out of bounds (%d < 0)", y);
    // The sum is formed in 64 bits, so a huge x or w cannot overflow and slip past the comparison.
    if (int64_t(x) + w > width)
        std::snprintf(message, 255, "Texture rectangle is out of bounds (%d + %d > %d)", x, w, width);
    if (int64_t(y) + h > height)
        std::snprintf(message, 255, "Texture rectangle is out of bounds (%d + %d > %d)", y, h, height);
    ErrorString(message);
}

// Both rectangle readers call this first, since the size tests and pixel addresses that follow
// rely on a positive rectangle inside the image.
bool CheckReadRectangle(const ImagePixels& image, int x, int y, int w, int h)
{
    if (w <= 0 || h <= 0)
    {
        ErrorString("Width and height must be positive");
        return false;
    }
    if (x < 0 || y < 0 || int64_t(x) + w > image.width || int64_t(y) + h > image.height)
    {
        LogOutOfBounds(x, y, w, h, image.width, image.height);
        return false;
    }
    return true;
}

/// Decodes the region and hands each pixel's RGBA bytes to `store(index, bytes)`.
template <class Store> bool ReadDecodedRegion(const ImagePixels& image, int x, int y, int w, int h, Store store)
{
    // A failed decode returns before any call to store and leaves nothing to free.
    DecodedImageRegion region;
    if (!DecompressImageRegion(image, x, y, w, h, region))
        return false;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
        {
            // The region starts on a block border, so the requested corner usually lies inside it.
            // For a 4 wide ETC read at (5, 6), the region starts at (4, 4) and is 8 wide: the
            // first pixel is 1 + 2 x 8 = 17, at byte 68.
            const size_t at = size_t(x - region.left + i) + size_t(y - region.top + j) * size_t(region.rowWidth);
            store(size_t(j) * size_t(w) + size_t(i), region.pixels + at * 4);
        }
    // The bytes passed to store die here, so the callback has to copy them and must not keep the
    // pointer.
    FreeDecodedImageRegion(region);
    return true;
}

ColorRGBA Lerp(const ColorRGBA& a, const ColorRGBA& b, float t)
{
    return ColorRGBA{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

ColorRGBA ReadRGB565(const uint8_t* pixel)
{
    // The low byte comes first. Each field is divided by its own maximum, so full intensity
    // becomes exactly 1: bytes 0x00, 0xF8 form 0xF800, whose red is 31 / 31.
    const uint16_t value = uint16_t(pixel[0] | (pixel[1] << 8));
    return ColorRGBA{float((value >> 11) & 31) / 31.0f, float((value >> 5) & 63) / 63.0f, float(value & 31) / 31.0f,
                     1.0f};
}
} // namespace imagepixelaccess

bool IsPVRTCFormat(TextureFormat format)
{
    return format >= kTexFormatPVRTC_RGB_2bpp && format <= kTexFormatPVRTC_RGBA_4bpp;
}

// Lists formats whose blocks decode on their own. PVRTC is absent because its pixels blend colours
// from neighbouring blocks, so a cut-out strip would decode differently from the whole image.
bool IsRegionDecodableFormat(TextureFormat format)
{
    return format == kTexFormatETC1_RGB || (format >= kTexFormatETC2_RGB8 && format <= kTexFormatETC2_RGBA8) ||
           (format >= kTexFormatASTC_RGB_4x4 && format <= kTexFormatASTC_RGBA_12x12);
}

void FreeDecodedImageRegion(DecodedImageRegion& region)
{
    delete[] region.pixels;
    // Clearing the pointer makes a second call harmless, since deleting null does nothing.
    region.pixels = nullptr;
}

// On success the pixels in out belong to the caller, who releases them with
// FreeDecodedImageRegion. On failure out holds none.
bool DecompressImageRegion(const ImagePixels& image, int x, int y, int w, int h, DecodedImageRegion& out)
{
    using namespace imagepixelaccess;
    out = DecodedImageRegion();
    if (image.data == nullptr || image.width <= 0 || image.height <= 0 || w <= 0 || h <= 0)
        return false;
    if (IsPVRTCFormat(image.format))
    {
        // PVRTC ignores the requested rectangle and decodes the whole image, so the cost grows
        // with the image and not with w and h.
        out.pixels = new (std::nothrow) uint8_t[size_t(image.width) * size_t(image.height) * 4];
        if (out.pixels == nullptr)
            return false;
        out.rowWidth = image.width;
        out.rows = image.height;
        out.blockSize = image.format <= kTexFormatPVRTC_RGBA_2bpp ? 8 : 4;
        if (!DecompressNativeTextureFormat(image.format, image.width, image.height, image.data, image.size,
                                           image.width, image.height, out.pixels))
        {
            FreeDecodedImageRegion(out);
            return false;
        }
        return true;
    }
    if (!IsRegionDecodableFormat(image.format))
        return false;
    const int block = BlockFootprint(image.format);
    // A partial block at the edge is stored whole: 10 pixels in blocks of 4 make 3 blocks.
    const int blocksPerRow = (image.width + block - 1) / block;
    const int blockRows = (image.height + block - 1) / block;
    // The left and top edges round down to a block border, the right and bottom ones up. With
    // blocks of 4, x = 5 and w = 4 give 4 to 12, two columns.
    const int left = x / block * block;
    const int top = y / block * block;
    const int right = (x + w + block - 1) / block * block;
    const int bottom = (y + h + block - 1) / block * block;
    const int firstBlock = left / block;
    const int firstRow = top / block;
    const int columns = (right - left) / block;
    // The limit is the block grid, not the pixel size: in an image 10 wide the region may reach
    // column 12, the end of the third block.
    if (left < 0 || top < 0 || firstBlock + columns > blocksPerRow || bottom / block > blockRows)
        return false;
    const size_t blockBytes = size_t(GetCompressedBlockBytes(image.format));
    // The last block the region needs must lie inside the data before anything is allocated.
    const size_t lastBlockEnd =
        (size_t(bottom / block - 1) * size_t(blocksPerRow) + size_t(firstBlock + columns)) * blockBytes;
    if (lastBlockEnd > image.size)
    {
        ErrorString("Texture data is too short for the region to decode");
        return false;
    }
    out.left = left;
    out.top = top;
    out.rowWidth = right - left;
    out.rows = bottom - top;
    out.blockSize = block;
    out.pixels = new (std::nothrow) uint8_t[size_t(out.rowWidth) * size_t(out.rows) * 4];
    if (out.pixels == nullptr)
        return false;
    // Blocks of one row are adjacent in the data, but a region narrower than the image skips
    // blocks between rows. Each block row is therefore decoded by its own call, as a strip one
    // block high.
    for (int row = firstRow; row < bottom / block; ++row)
    {
        const size_t offset = (size_t(row) * size_t(blocksPerRow) + size_t(firstBlock)) * blockBytes;
        // A strip covers as many pixel rows as a block is high. In an ETC region 8 wide, the
        // second strip starts at 1 x 4 x 8 x 4 = 128 bytes.
        uint8_t* destination = out.pixels + size_t(row - firstRow) * size_t(block) * size_t(out.rowWidth) * 4;
        if (!DecompressNativeTextureFormat(image.format, out.rowWidth, block, image.data + offset,
                                           size_t(columns) * blockBytes, out.rowWidth, block, destination))
        {
            // One failed strip discards the strips decoded before it, so no partly filled region
            // gets out.
            FreeDecodedImageRegion(out);
            return false;
        }
    }
    return true;
}

// Coordinates outside the view are not an error: they wrap or clamp onto an existing pixel, which
// is then overwritten.
void SetImagePixel(const ImageView& view, int x, int y, int wrapMode, const ColorRGBA& color)
{
    using namespace imagepixelaccess;
    if (view.IsEmpty() || view.GetWidth() <= 0 || view.GetHeight() <= 0)
        return;
    x = FixCoordinate(x, view.GetWidth(), wrapMode);
    y = FixCoordinate(y, view.GetHeight(), wrapMode);
    const int bytes = GetTextureFormatBytesPerPixel(view.GetFormat());
    if (bytes <= 0)
    {
        ErrorString(kUnsupportedWrite);
        return;
    }
    // The row address comes from the view, so its row pitch is respected, unlike in
    // SetImagePixels, which assumes rows without padding.
    WritePixelFromColor(view.GetRowPtr(y) + size_t(x) * size_t(bytes), color, view.GetFormat());
}

// White stands for each failure: an unsupported compressed format, a failed decode, an empty image
// or data too short for the pixel. The caller cannot tell it from a white pixel.
ColorRGBA GetImagePixel(const ImagePixels& image, int wrapMode, int x, int y)
{
    using namespace imagepixelaccess;
    const ColorRGBA white{1.0f, 1.0f, 1.0f, 1.0f};
    x = FixCoordinate(x, image.width, wrapMode);
    y = FixCoordinate(y, image.height, wrapMode);
    if (IsCompressedFormat(image.format))
    {
        if (!IsRegionDecodableFormat(image.format))
        {
            ErrorString(kUnsupportedRead);
            return white;
        }
        ColorRGBA color = white;
        // Each call decodes the block around the pixel and throws it away, so reading an area this
        // way repeats the work; GetImagePixels decodes it once. The result is ignored because the
        // colour is already white.
        ReadDecodedRegion(image, x, y, 1, 1, [&](size_t, const uint8_t* p) {
            color = ColorRGBA{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
        });
        return color;
    }
    ColorRGBA color = white;
    if (image.width <= 0 || image.height <= 0)
        return color;
    if (const uint8_t* pixel = PixelAt(image, x, y))
        ReadPixelAsColor(pixel, image.format, color);
    return color;
}

ColorRGBA GetImagePixelBilinear(const ImagePixels& image, int wrapMode, float u, float v)
{
    using namespace imagepixelaccess;
    // No half-pixel offset is applied, so u = 0 falls exactly on pixel 0. With a width of 4, u =
    // 0.375 gives 1.5: pixels 1 and 2 in equal parts.
    const float fxTotal = float(image.width) * u;
    const float fyTotal = float(image.height) * v;
    // Flooring, unlike a cast, keeps the fraction between 0 and 1 for negative positions: -0.5
    // gives pixel -1 and a fraction of 0.5.
    const float floorX = std::floor(fxTotal);
    const float floorY = std::floor(fyTotal);
    const float fx = fxTotal - floorX;
    const float fy = fyTotal - floorY;
    // Far outside the image the coordinates only need to wrap or clamp: keep them in int range.
    const int x0 = floorX < -1e9f ? -1000000000 : floorX > 1e9f ? 1000000000 : int(floorX);
    // The bound also leaves room for the + 1 of the neighbouring pixel further down.
    const int y0 = floorY < -1e9f ? -1000000000 : floorY > 1e9f ? 1000000000 : int(floorY);
    ColorRGBA p00, p10, p01, p11;
    if (IsCompressedFormat(image.format))
    {
        if (!IsRegionDecodableFormat(image.format))
        {
            ErrorString(kUnsupportedRead);
            return ColorRGBA{1.0f, 1.0f, 1.0f, 1.0f};
        }
        const bool inside = x0 >= 0 && y0 >= 0 && x0 + 1 < image.width && y0 + 1 < image.height;
        ColorRGBA block[4] = {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}};
        // Away from the borders one decode yields all four pixels. At a border the neighbours may
        // wrap to the far side, so each is fetched alone; the same path serves a failed decode,
        // where a pixel that still cannot be read comes back white.
        if (!inside || !GetImagePixels(image, x0, y0, 2, 2, block))
        {
            block[0] = GetImagePixel(image, wrapMode, x0, y0);
            block[1] = GetImagePixel(image, wrapMode, x0 + 1, y0);
            block[2] = GetImagePixel(image, wrapMode, x0, y0 + 1);
            block[3] = GetImagePixel(image, wrapMode, x0 + 1, y0 + 1);
        }
        p00 = block[0];
        p10 = block[1];
        p01 = block[2];
        p11 = block[3];
    }
    else
    {
        // The four pixels' addresses are fixed once; the whole image must lie inside the data.
        const int bytes = GetTextureFormatBytesPerPixel(image.format);
        // This single test replaces a size check per pixel, because the wrapped coordinates below
        // always land inside the image.
        if (bytes <= 0 || image.width <= 0 || image.height <= 0 || image.data == nullptr ||
            uint64_t(image.width) * uint64_t(image.height) * uint64_t(bytes) > image.size)
            return ColorRGBA{1.0f, 1.0f, 1.0f, 1.0f};
        const size_t row = size_t(image.width) * size_t(bytes);
        const size_t xa = size_t(FixCoordinate(x0, image.width, wrapMode)) * size_t(bytes);
        const size_t xb = size_t(FixCoordinate(x0 + 1, image.width, wrapMode)) * size_t(bytes);
        const uint8_t* ra = image.data + size_t(FixCoordinate(y0, image.height, wrapMode)) * row;
        const uint8_t* rb = image.data + size_t(FixCoordinate(y0 + 1, image.height, wrapMode)) * row;
        if (image.format == kTexFormatRGBA32)
        {
            constexpr float kScale = 1.0f / 255.0f;
            // Blends in the 0 to 255 range and scales once at the end: a pair of 0 and 255 in both
            // rows with fx = 0.5 gives 127.5, then 0.5.
            const auto lerp = [&](int c) {
                const float top = float(ra[xa + c]) + (float(ra[xb + c]) - float(ra[xa + c])) * fx;
                const float bottom = float(rb[xa + c]) + (float(rb[xb + c]) - float(rb[xa + c])) * fx;
                return (top + (bottom - top) * fy) * kScale;
            };
            return ColorRGBA{lerp(0), lerp(1), lerp(2), lerp(3)};
        }
        ReadPixelAsColor(ra + xa, image.format, p00);
        ReadPixelAsColor(ra + xb, image.format, p10);
        ReadPixelAsColor(rb + xa, image.format, p01);
        ReadPixelAsColor(rb + xb, image.format, p11);
    }
    // Blends along x in both rows, then between the rows along y.
    return Lerp(Lerp(p00, p10, fx), Lerp(p01, p11, fx), fy);
}

// All checks run before the first write, so false means that the pixels are unchanged. Colours are
// read row by row, w to a row, and surplus entries are ignored.
bool SetImagePixels(uint8_t* pixels, size_t size, int width, int height, TextureFormat format, int x, int y, int w,
                    int h, int count, const ColorRGBA* colors)
{
    using namespace imagepixelaccess;
    if (IsCompressedFormat(format))
    {
        ErrorString(kUnsupportedWrite);
        return false;
    }
    if (w <= 0 || h <= 0)
    {
        ErrorString("Width and height must be positive");
        return false;
    }
    // The product is taken in 64 bits, so a large w and h cannot overflow into a small number that
    // count would satisfy.
    if (colors == nullptr || int64_t(count) < int64_t(w) * h)
    {
        ErrorString("Array size must be at least width*height");
        return false;
    }
    if (x < 0 || y < 0 || int64_t(x) + w > width || int64_t(y) + h > height)
    {
        ErrorString("Texture rectangle is out of bounds");
        return false;
    }
    // Zero sends the pixel through the converter; otherwise it is the number of channels copied as
    // raw floats.
    int floats = 0;
    switch (format)
    {
    case kTexFormatAlpha8:
    case kTexFormatRGB24:
    case kTexFormatRGBA32:
    case kTexFormatARGB32:
    case kTexFormatRGB565:
    case kTexFormatRHalf:
    case kTexFormatRGHalf:
    case kTexFormatRGBAHalf:
        break;
    case kTexFormatRFloat:
        floats = 1;
        break;
    case kTexFormatRGFloat:
        floats = 2;
        break;
    case kTexFormatRGBAFloat:
        floats = 4;
        break;
    // The writable formats differ from the readable ones: BGRA32 can be read by GetImagePixels but
    // is refused here, while RHalf, RGHalf, RFloat and RGFloat are the reverse.
    default:
        ErrorString(kUnsupportedWrite);
        return false;
    }
    const ImagePixels image{pixels, size, width, height, format};
    // This also catches a null pixel pointer, which is reported with the same message.
    if (!RectangleInData(image, x, y, w, h))
    {
        ErrorString("Texture rectangle is out of bounds");
        return false;
    }
    const int bytes = GetTextureFormatBytesPerPixel(format);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
        {
            uint8_t* pixel = pixels + (size_t(y + j) * size_t(width) + size_t(x + i)) * size_t(bytes);
            const ColorRGBA& color = colors[size_t(j) * size_t(w) + size_t(i)];
            if (floats == 0)
                WritePixelFromColor(pixel, color, format);
            else
            {
                // Channels go out in the order r, g, b, a without clamping, so an RGFloat pixel
                // takes 8 bytes holding red and green, and values above 1 survive.
                const float channels[4] = {color.r, color.g, color.b, color.a};
                std::memcpy(pixel, channels, sizeof(float) * size_t(floats));
            }
        }
    return true;
}

// The output must have room for w x h colours and is filled row by row.
bool GetImagePixels(const ImagePixels& image, int x, int y, int w, int h, ColorRGBA* out)
{
    using namespace imagepixelaccess;
    if (!CheckReadRectangle(image, x, y, w, h))
        return false;
    // PVRTC is served only for the full image; a smaller rectangle falls through to the
    // unsupported-format error below.
    const bool whole = x == 0 && y == 0 && w == image.width && h == image.height;
    if (IsRegionDecodableFormat(image.format) || (IsPVRTCFormat(image.format) && whole))
        return ReadDecodedRegion(image, x, y, w, h, [&](size_t index, const uint8_t* p) {
            out[index] = ColorRGBA{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
        });
    if (!CanReadUncompressed(image.format))
    {
        ErrorString(kUnsupportedRead);
        return false;
    }
    if (!RectangleInData(image, x, y, w, h))
    {
        ErrorString("Texture data is too short for the rectangle");
        return false;
    }
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
        {
            // No null test is needed, because RectangleInData has already shown that the whole
            // rectangle is backed by data.
            const uint8_t* pixel = PixelAt(image, x + i, y + j);
            ColorRGBA& color = out[size_t(j) * size_t(w) + size_t(i)];
            if (image.format == kTexFormatRGB565)
                color = ReadRGB565(pixel);
            else if (image.format == kTexFormatRGBAFloat)
                std::memcpy(&color, pixel, sizeof(float) * 4);
            else
                ReadPixelAsColor(pixel, image.format, color);
        }
    return true;
}

// Follows the same checks and order as GetImagePixels, but decoded and byte formats keep their
// exact 8-bit values without passing through floats.
bool GetImagePixels32(const ImagePixels& image, int x, int y, int w, int h, ColorRGBA32* out)
{
    using namespace imagepixelaccess;
    if (!CheckReadRectangle(image, x, y, w, h))
        return false;
    const bool whole = x == 0 && y == 0 && w == image.width && h == image.height;
    if (IsRegionDecodableFormat(image.format) || (IsPVRTCFormat(image.format) && whole))
        return ReadDecodedRegion(image, x, y, w, h, [&](size_t index, const uint8_t* p) {
            out[index] = ColorRGBA32{p[0], p[1], p[2], p[3]};
        });
    if (!CanReadUncompressed(image.format))
    {
        ErrorString(kUnsupportedRead);
        return false;
    }
    if (!RectangleInData(image, x, y, w, h))
    {
        ErrorString("Texture data is too short for the rectangle");
        return false;
    }
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
        {
            const uint8_t* p = PixelAt(image, x + i, y + j);
            ColorRGBA32& color = out[size_t(j) * size_t(w) + size_t(i)];
            switch (image.format)
            {
            // An alpha-only pixel reads as white with that alpha.
            case kTexFormatAlpha8: color = ColorRGBA32{255, 255, 255, p[0]}; break;
            case kTexFormatRGB24: color = ColorRGBA32{p[0], p[1], p[2], 255}; break;
            case kTexFormatRGBA32: color = ColorRGBA32{p[0], p[1], p[2], p[3]}; break;
            // Stored alpha comes first, so bytes 10, 20, 30, 40 become red 20, green 30, blue 40
            // and alpha 10.
            case kTexFormatARGB32: color = ColorRGBA32{p[1], p[2], p[3], p[0]}; break;
            case kTexFormatBGRA32: color = ColorRGBA32{p[2], p[1], p[0], p[3]}; break;
            case kTexFormatRGB565:
                color = ReadPixelAsColor32(p, image.format);
                // RGB565 stores no alpha, so the pixel is made opaque whatever the converter
                // returned.
                color.a = 255;
                break;
            case kTexFormatRGBAFloat:
            {
                ColorRGBA value;
                std::memcpy(&value, p, sizeof(float) * 4);
                color = ColorRGBA32::FromFloatColor(value);
                break;
            }
            // Of the formats that pass the gate, only RGBAHalf arrives here.
            default: color = ColorRGBA32::FromFloatColor(ReadPixelAsColor(p, image.format)); break;
            }
        }
    return true;
}
