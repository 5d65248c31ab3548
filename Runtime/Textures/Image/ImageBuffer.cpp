/*
 * Owns the 16-byte aligned memory behind an image view and replaces it when the shape changes.
 * m_Allocated holds the byte count of the owned block, and zero means that there is nothing to
 * free, so it has to change together with m_Pixels. Reshaping does not convert pixels, while
 * copying and converting fill them through the blitter.
 */
#include <algorithm>
#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Textures/Image/ImageView.h"
#include "Runtime/Textures/Image/TextureFormat.h"

namespace
{
/// Bytes a buffer of the shape holds (row bytes x height + 16), 0 for a shape a view cannot hold.
size_t BufferBytes(int width, int height, TextureFormat format)
{
    if (width <= 0 || height <= 0 || !IsImageViewFormat(format))
        return 0;
    return size_t(width) * size_t(GetTextureFormatBytesPerPixel(format)) * size_t(height) + 16;
}
} // namespace

uint8_t* ImageBuffer::Allocate(int width, int height, TextureFormat format, size_t& bytes)
{
    bytes = BufferBytes(width, height, format);
    if (bytes == 0)
        return nullptr;
    void* memory = AllocateLabelled(bytes, 16, kMemNewDelete, kAllocateOptionMayFail, "", __LINE__);
    // A failed allocation reports zero bytes, so that Free later finds nothing to release.
    if (memory == nullptr)
        bytes = 0;
    return static_cast<uint8_t*>(memory);
}

ImageBuffer::ImageBuffer(int width, int height, TextureFormat format)
{
    uint8_t* pixels = Allocate(width, height, format, m_Allocated);
    SetShape(width, height, GetTextureRowBytes(width, format), format, pixels);
}

ImageBuffer::~ImageBuffer()
{
    Free();
}

void ImageBuffer::Free()
{
    if (m_Allocated != 0)
        FreeLabelled(m_Pixels, kMemNewDelete);
    m_Allocated = 0;
    m_Pixels = nullptr;
}

void ImageBuffer::Reshape(int width, int height, TextureFormat format, bool exact)
{
    const size_t wanted = BufferBytes(width, height, format);
    // A request that is not exact keeps a larger block, and m_Allocated keeps its full size for
    // later growth: with 80 bytes held, a shape of 48 bytes reuses them.
    const bool keep = exact ? wanted == m_Allocated : wanted <= m_Allocated;
    uint8_t* pixels = m_Pixels;
    if (!keep || wanted == 0)
    {
        Free();
        pixels = Allocate(width, height, format, m_Allocated);
    }
    SetShape(width, height, GetTextureRowBytes(width, format), format, pixels);
}

void ImageBuffer::CopyFrom(const ImageView& source, bool exact)
{
    // Reshaping could free the very pixels that are about to be read.
    if (&source == this)
        return;
    Reshape(source.GetWidth(), source.GetHeight(), source.GetFormat(), exact);
    BlitImage(*this, source, kImageBlitCopy);
}

void ImageBuffer::ResizeAndConvert(int width, int height, TextureFormat format, ImageBlitMode mode)
{
    if (width == m_Width && height == m_Height && format == m_Format)
        return;
    size_t bytes = 0;
    uint8_t* pixels = Allocate(width, height, format, bytes);
    const ImageView target(width, height, GetTextureRowBytes(width, format), format, pixels);
    // The old pixels are the source of this blit, so they are freed only afterwards.
    BlitImage(target, *this, mode);
    Free();
    m_Allocated = bytes;
    SetShape(width, height, GetTextureRowBytes(width, format), format, pixels);
}
