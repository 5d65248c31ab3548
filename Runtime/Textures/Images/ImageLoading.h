// PNG and JPEG files in memory decoded into a Texture2D, and images encoded as PNG files. Data that no
// decoder takes gives the texture the 8 x 8 question-mark image.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Textures/Image/ImageView.h"

class Texture2D;

/// JPEG (first byte 0xFF, into RGB24) or PNG (0x89, into ARGB32); otherwise, or when decoding fails, the
/// question mark (logged). False only when the texture cannot take even that.
bool LoadImageIntoTexture2D(Texture2D& texture, const uint8_t* data, size_t size);
/// LoadImageIntoTexture2D, then Texture2D::Apply.
bool LoadImageIntoTexture2DAndApply(Texture2D& texture, const uint8_t* data, size_t size);

/// An RGBA (formats with alpha) or RGB PNG of the view, its last row first; true when bytes were produced.
bool EncodeImageToPNG(const ImageView& image, dynamic_array<uint8_t>& output);
bool SaveImageAsPNG(const ImageView& image, const char* path);
