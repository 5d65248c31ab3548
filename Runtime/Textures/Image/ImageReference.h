// ImageReference: a view of pixels someone else owns: format, size, row stride and the pixel block.
#pragma once

#include <cstdint>

/// Image formats a view can describe, by the engine's texture format numbers.
enum ImageFormat : int32_t
{
    kImageAlpha8 = 1,
    kImageRGB24 = 3,
    kImageRGBA32 = 4,
    kImageARGB32 = 5,
};

struct ImageReference
{
    int32_t format = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t rowBytes = 0;
    uint8_t* pixels = nullptr;

    ImageReference() = default;
    ImageReference(int32_t w, int32_t h, int32_t stride, int32_t fmt, uint8_t* data)
        : format(fmt), width(w), height(h), rowBytes(stride), pixels(data)
    {
    }
};

/// Bytes one pixel of an uncompressed image format takes; 0 for formats a view cannot hold.
int GetImageBytesPerPixel(int32_t format);
