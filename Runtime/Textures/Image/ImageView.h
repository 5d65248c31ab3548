// ImageView: pixels of one texture format someone else owns (size, row stride, the block), and the copy of
// one view into another of the same size that converts between the uncompressed formats on the way.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Gfx/Device/GfxDeviceTypes.h"

class ImageView
{
public:
    ImageView() = default;
    /// A view of `pixels` in `format`; `rowBytes` 0 takes the format's packed row size.
    ImageView(int width, int height, int rowBytes, TextureFormat format, uint8_t* pixels);

    /// Copies `source` into this view, converting each pixel (mode 0: both views have the same size; other
    /// modes are not known). False, nothing written, for a size mismatch, an unknown mode or a format without
    /// a pixel rule.
    bool BlitImage(const ImageView& source, int mode);
    /// Swaps the rows top to bottom.
    void FlipVertical();

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetRowBytes() const { return m_RowBytes; }
    TextureFormat GetFormat() const { return m_Format; }
    uint8_t* GetPixels() const { return m_Pixels; }

private:
    int m_Width = 0;
    int m_Height = 0;
    int m_RowBytes = 0;
    TextureFormat m_Format = 0;
    uint8_t* m_Pixels = nullptr;
};

/// Whether BlitImage can read and write the format.
bool IsImageViewFormat(TextureFormat format);

/// Decodes one compressed image (the DXT formats 10-12) into 8-bit RGBA pixels of destinationWidth x
/// destinationHeight (the block-rounded size; pixels outside it are not written). False for a format it
/// cannot decode or a destination smaller than the image's blocks.
bool DecompressTextureImage(TextureFormat format, int width, int height, const uint8_t* source,
                            int destinationWidth, int destinationHeight, uint8_t* destination);
