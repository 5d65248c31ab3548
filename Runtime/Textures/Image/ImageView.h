// ImageView: a window on pixel memory someone else owns (format, size, row stride, pixels); ImageBuffer: a
// view that owns its pixels. The blitter copies one view into another, converting formats and, on request,
// scaling with point sampling, bilinear filtering or a filtered resize; views are also cleared, flipped, given mip chains and
// edge-extended. Rows lie at increasing addresses from row 0.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceTypes.h"

enum ImageBlitMode : int32_t
{
    kImageBlitCopy = 0,           ///< no scaling: the top-left min(widths) x min(heights) region
    kImageBlitPointScale = 1,     ///< scale to the destination's size, nearest pixel
    kImageBlitBilinearScale = 2,  ///< scale with bilinear filtering
    kImageBlitFilteredScale = 3,  ///< scale with a filtered resize (Mitchell shrinking, B-spline growing)
};

class ImageView
{
public:
    ImageView() = default;
    /// A view keeps its pixels only for a positive size and a format of 1-8, 13-21 or 23; else it is empty.
    ImageView(int width, int height, int rowBytes, TextureFormat format, void* pixels);

    /// The region clamped to the view; an empty view gives an empty view of the same format.
    ImageView GetRegion(int x, int y, int width, int height) const;

    /// Copies `source` into `destination` in `mode`, converting the format.
    static void BlitImage(const ImageView& destination, const ImageView& source, ImageBlitMode mode);
    /// Copies the whole source with its first pixel at (x, y) of the destination, clipped to it.
    static void BlitImageAt(const ImageView& destination, int x, int y, const ImageView& source);
    /// Fills the colour channels (flags bit 0) and the alpha channel (bit 1) with `color`.
    static void ClearImage(const ImageView& view, ColorRGBA32 color, int flags);
    /// Reverses the order of the rows in place.
    static void FlipVertical(const ImageView& view);

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetRowBytes() const { return m_RowBytes; }
    TextureFormat GetFormat() const { return m_Format; }
    uint8_t* GetPixels() const { return m_Pixels; }
    uint8_t* GetRowPtr(int y) const { return m_Pixels + ptrdiff_t(y) * m_RowBytes; }
    bool IsEmpty() const { return m_Pixels == nullptr; }

protected:
    void SetShape(int width, int height, int rowBytes, TextureFormat format, uint8_t* pixels);

    TextureFormat m_Format = 0;
    int m_Width = 0;
    int m_Height = 0;
    int m_RowBytes = 0;
    uint8_t* m_Pixels = nullptr;
};

/// Whether a view of the format keeps its pixels (formats 1-8, 13-21 and 23).
bool IsImageViewFormat(TextureFormat format);

class ImageBuffer : public ImageView
{
public:
    ImageBuffer() = default;
    /// Allocates row bytes x height + 16 bytes (the scalers may read one pixel past the last row); a shape a
    /// view cannot hold, or memory that cannot be had, leaves the buffer empty.
    ImageBuffer(int width, int height, TextureFormat format);
    ~ImageBuffer();
    ImageBuffer(const ImageBuffer&) = delete;
    ImageBuffer& operator=(const ImageBuffer&) = delete;

    /// New shape; the allocation is kept when it is large enough (exact: of equal size), the contents are not
    /// converted.
    void Reshape(int width, int height, TextureFormat format, bool exact);
    /// Takes the source's shape and pixels.
    void CopyFrom(const ImageView& source, bool exact);
    /// Converts and scales the contents into a new shape.
    void ResizeAndConvert(int width, int height, TextureFormat format, ImageBlitMode mode);

private:
    static uint8_t* Allocate(int width, int height, TextureFormat format, size_t& bytes);
    void Free();
    size_t m_Allocated = 0;
};

/// Fills levels 1..n-1 of an uncompressed chain (levels stored one after another) from level 0.
void GenerateMipMapLevels(uint8_t* pixels, int width, int height, int depth, TextureFormat format);
/// Repeats the last valid column and row into the rest of the view.
void ExtendImageEdges(const ImageView& view, int validWidth, int validHeight);
/// Copies compressed data block row by block row into a larger image, zeroing the rest when asked.
void CopyCompressedImagePadded(TextureFormat format, const uint8_t* source, int sourceWidth, int sourceHeight,
                               uint8_t* destination, int destinationWidth, int destinationHeight, bool zeroFill);
