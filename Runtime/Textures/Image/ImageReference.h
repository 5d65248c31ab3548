// ImageReference: a view of pixels someone else owns: format, size, row stride and the pixel block.
#pragma once

#include <cstdint>

#include "Runtime/Textures/Image/TextureFormat.h"

/// Image formats a view can describe: the texture formats of the same names.
enum ImageFormat : int32_t
{
    kImageAlpha8 = kTexFormatAlpha8,
    kImageRGB24 = kTexFormatRGB24,
    kImageRGBA32 = kTexFormatRGBA32,
    kImageARGB32 = kTexFormatARGB32,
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
