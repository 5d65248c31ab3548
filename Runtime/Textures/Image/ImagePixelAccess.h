// Reading and writing the pixels of one level of a texture's CPU image: single pixels with wrapping, bilinear
// samples, rectangles of float or 32-bit colours, and the decoding of a region of block-compressed data.
// Every reader takes the size of the bytes it is given and never reads past them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceTypes.h"
#include "Runtime/Textures/Image/ImageView.h"

/// Pixels of one image level: `size` bytes of a width x height image of `format`.
struct ImagePixels
{
    const uint8_t* data = nullptr;
    size_t size = 0;
    int width = 0;
    int height = 0;
    TextureFormat format = 0;
};

/// ETC1, ETC2 and ASTC decode any region; PVRTC only the whole image.
bool IsRegionDecodableFormat(TextureFormat format);
bool IsPVRTCFormat(TextureFormat format);

/// Writes one pixel at (x, y), wrapped (0) or clamped (1) into the view.
void SetImagePixel(const ImageView& view, int x, int y, int wrapMode, const ColorRGBA& color);
/// One pixel, wrapped or clamped; white (logged) for a compressed format that cannot be decoded here.
ColorRGBA GetImagePixel(const ImagePixels& image, int wrapMode, int x, int y);
/// The bilinear blend at (u, v) in 0..1 across the image, without a half-pixel offset.
ColorRGBA GetImagePixelBilinear(const ImagePixels& image, int wrapMode, float u, float v);
/// Writes the w x h rectangle at (x, y) from `count` row-major colours; false (logged) for a compressed or
/// unsupported format, an empty or out-of-bounds rectangle, or too few colours.
bool SetImagePixels(uint8_t* pixels, size_t size, int width, int height, TextureFormat format, int x, int y, int w,
                    int h, int count, const ColorRGBA* colors);
/// Reads the w x h rectangle at (x, y) into `out` (w x h entries); false (logged) for an empty or
/// out-of-bounds rectangle, a format that cannot be read, or data too short for it.
bool GetImagePixels(const ImagePixels& image, int x, int y, int w, int h, ColorRGBA* out);
bool GetImagePixels32(const ImagePixels& image, int x, int y, int w, int h, ColorRGBA32* out);

/// The region (x, y, w, h) widened to whole blocks (the whole image for PVRTC), decoded to RGBA32.
struct DecodedImageRegion
{
    uint8_t* pixels = nullptr; ///< rowWidth x rows pixels of 4 bytes; free with FreeDecodedImageRegion
    int left = 0;
    int top = 0;
    int rowWidth = 0;
    int rows = 0;
    int blockSize = 0;
};
/// False (logged by the decoder) when the data is too short for the blocks the region needs.
bool DecompressImageRegion(const ImagePixels& image, int x, int y, int w, int h, DecodedImageRegion& out);
void FreeDecodedImageRegion(DecodedImageRegion& region);
