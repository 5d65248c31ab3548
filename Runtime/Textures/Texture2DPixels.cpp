// Texture2D's CPU pixel access: the checks of the texture, image index and mip level, and the hand-over of
// one level of one image to the image pixel routines; reading the current render target into the texture and
// resizing it. Nothing here uploads.
#include <algorithm>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Logging/LogMessageOnce.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Textures/Decoders/TextureDecompression.h"
#include "Runtime/Textures/Image/ImagePixelAccess.h"
#include "Runtime/Textures/Image/ImageReference.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"

namespace texture2dpixels
{
/// Logs the image-index message and returns false when `image` is not one of the storage's images.
bool CheckImage(const Texture2D& texture, int image, const char* message)
{
    // Without storage the count is 0, so every index is refused. The message needs one integer
    // slot, which takes the highest valid index: with 3 images it prints 2.
    const int count = texture.GetImageCount();
    if (image >= 0 && image < count)
        return true;
    ErrorStringObject(FormatString(message, count - 1), texture.GetInstanceID());
    return false;
}

/// The level's pixels, its data size bounded by the end of the storage.
ImagePixels LevelPixels(const SharedTextureData& data, int image, int mip)
{
    ImagePixels pixels;
    // The size runs from the start of this level to the end of the whole storage, so it also spans
    // the levels and images stored after it. It is a bound for the pixel routines, not the byte
    // size of the level. A level that would start beyond the end comes back as a default
    // ImagePixels.
    const uint8_t* first = data.GetImageData(image, mip);
    const uint8_t* end = data.GetData() + data.GetDataSize();
    if (first == nullptr || first > end)
        return pixels;
    pixels.data = first;
    pixels.size = size_t(end - first);
    // Each side halves per level but stops at 1: a 256 x 4 storage at mip 3 gives 32 x 1, because
    // 4 >> 3 is 0.
    pixels.width = std::max(1, data.GetWidth() >> mip);
    pixels.height = std::max(1, data.GetHeight() >> mip);
    pixels.format = data.GetFormat();
    return pixels;
}
} // namespace texture2dpixels

// Tests the storage's own size, not m_Width and m_Height, and does not ask whether the storage
// holds bytes; LevelPixels and GetWritableImageView deal with that. On failure, the message tells
// three cases apart: storage with a zero side, no storage on a readable texture, and no storage on
// an unreadable one.
bool Texture2D::CheckPixelAccess() const
{
    const InstanceID id = GetInstanceID();
    if (m_TexData != nullptr && m_TexData->GetWidth() != 0 && m_TexData->GetHeight() != 0)
        return true;
    if (m_TexData != nullptr)
        LogMessageOnce(FormatString("Texture '%s' is degenerate (dimensions %dx%d)", GetName(), m_TexData->GetWidth(),
                                    m_TexData->GetHeight()),
                       kLogModeError, id);
    else if (m_IsReadable)
        LogMessageOnce(FormatString("Texture '%s' has no data", GetName()), kLogModeError, id);
    else
        LogMessageOnce(FormatString("Texture '%s' is not readable, the texture memory can not be accessed from "
                                    "scripts. You can make the texture readable in the Texture Import Settings.",
                                    GetName()),
                       kLogModeError, id);
    return false;
}

void Texture2D::SetPixel(int image, int x, int y, const ColorRGBA& color)
{
    using namespace texture2dpixels;
    // The access check has to run first: without storage the image count is 0, and the caller
    // would be told about a bad image index instead of the missing data.
    if (!CheckPixelAccess() || !CheckImage(*this, image, "SetPixel called on an undefined image (valid values are 0 - %d"))
        return;
    ImageView view;
    if (!GetWritableImageView(view, image, 0))
    {
        ErrorStringObject(IsCompressedFormat(GetTextureFormat())
                              ? "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float "
                                "formats"
                              : "Unable to retrieve image reference",
                          GetInstanceID());
        return;
    }
    // The coordinates are not checked here; they go on together with the wrap mode.
    SetImagePixel(view, x, y, GetWrapMode(), color);
}

void Texture2D::SetPixels(int x, int y, int width, int height, int count, const ColorRGBA* colors, int mip, int image)
{
    using namespace texture2dpixels;
    // An empty rectangle is a quiet no-op, even on a texture without storage, because it leaves
    // before any check can log.
    if (width == 0 || height == 0)
        return;
    if (!CheckPixelAccess())
        return;
    // The level must exist both by the texture's own mip count and by the storage's. The second
    // bound matters for memory, as LevelPixels looks the level up in the storage.
    if (mip < 0 || mip >= GetMipmapCount() || mip >= m_TexData->GetMipCount())
    {
        ErrorStringObject("Invalid mip level", GetInstanceID());
        return;
    }
    if (!CheckImage(*this, image, "SetPixels called on an undefined image (valid values are 0 - %d"))
        return;
    // Must come before LevelPixels. The storage may be shared with other owners, and unsharing can
    // put a different one in m_TexData; a level taken earlier would still point at the shared
    // pixels. It also makes the const_cast below acceptable, since the bytes written now belong to
    // this texture.
    UnshareTextureData();
    const ImagePixels level = LevelPixels(*m_TexData, image, mip);
    SetImagePixels(const_cast<uint8_t*>(level.data), level.size, level.width, level.height, level.format, x, y,
                   width, height, count, colors);
}

ColorRGBA Texture2D::GetPixelBilinear(int image, float u, float v) const
{
    using namespace texture2dpixels;
    if (!CheckPixelAccess() ||
        !CheckImage(*this, image, "GetPixelBilinear called on an undefined image (valid values are 0 - %d"))
        return ColorRGBA{1.0f, 1.0f, 1.0f, 1.0f};
    // Reading needs no unsharing, so the level comes straight from storage that other textures may
    // be using too.
    return GetImagePixelBilinear(LevelPixels(*m_TexData, image, 0), GetWrapMode(), u, v);
}

namespace texture2dpixels
{
// Common front of GetPixels and GetPixels32Region: it makes the checks, then hands the level to
// `read` and returns that call's result. `read` runs before this function returns, so the callers'
// lambdas can capture their arguments by reference.
template <class Color, class Read>
bool ReadRegion(const Texture2D& texture, int x, int y, int width, int height, int mip, int image, Read read)
{
    // An empty rectangle counts as success: nothing is checked or logged, and the output buffer
    // stays untouched.
    if (width == 0 || height == 0)
        return true;
    if (!texture.CheckPixelAccess())
        return false;
    if (mip < 0 || mip >= texture.GetMipmapCount() || mip >= texture.GetTextureData()->GetMipCount())
    {
        ErrorStringObject("Invalid mip level", texture.GetInstanceID());
        return false;
    }
    if (!CheckImage(texture, image, "GetPixels called on an undefined image (valid values are 0 - %d"))
        return false;
    return read(LevelPixels(*texture.GetTextureData(), image, mip));
}
} // namespace texture2dpixels

bool Texture2D::GetPixels(int x, int y, int width, int height, int mip, ColorRGBA* out, int image) const
{
    return texture2dpixels::ReadRegion<ColorRGBA>(*this, x, y, width, height, mip, image, [&](const ImagePixels& p) {
        return GetImagePixels(p, x, y, width, height, out);
    });
}

bool Texture2D::GetPixels32Region(int x, int y, int width, int height, int mip, ColorRGBA32* out, int image) const
{
    return texture2dpixels::ReadRegion<ColorRGBA32>(*this, x, y, width, height, mip, image,
                                                    [&](const ImagePixels& p) {
                                                        return GetImagePixels32(p, x, y, width, height, out);
                                                    });
}

bool Texture2D::GetPixels32(int mip, ColorRGBA32* out, int length) const
{
    // Missing data is a silent false here, as is a bad mip level below; CheckPixelAccess is not
    // used, so its messages do not appear.
    if (m_TexData == nullptr || !m_TexData->HasData())
        return false;
    const int width = m_TexData->GetWidth();
    const int height = m_TexData->GetHeight();
    if (width == 0 || height == 0)
    {
        ErrorStringObject(FormatString("GetPixels32 called on a degenerate image (dimensions %dx%d)", width, height),
                          GetInstanceID());
        return false;
    }
    if (mip < 0 || mip >= m_TexData->GetMipCount())
        return false;
    const TextureFormat format = m_TexData->GetFormat();
    const ImagePixels level = texture2dpixels::LevelPixels(*m_TexData, 0, mip);
    if (!IsCompressedFormat(format))
    {
        if (!IsImageViewFormat(format))
            return false;
        // `length` counts pixels, not bytes: a 64 x 32 level needs 2048. A longer buffer is
        // accepted. The product is taken in 64 bits so that it cannot wrap.
        if (int64_t(length) < int64_t(level.width) * level.height)
        {
            ErrorString(FormatString("GetPixels32 failed: insufficent pixel buffer size (%d), must be at least %d x %d",
                                     length, level.width, level.height));
            return false;
        }
        // The const_cast only satisfies the ImageView constructor; this view is the source of the
        // blit and is not written.
        const ImageView source(level.width, level.height, GetTextureRowBytes(level.width, format), format,
                               const_cast<uint8_t*>(level.data));
        ImageView::BlitImage(ImageView(level.width, level.height, level.width * 4, kTexFormatRGBA32, out), source,
                             kImageBlitCopy);
        return true;
    }
    // Compressed levels do not shrink below the format's minimum side, so the caller's buffer may
    // have to be larger than the nominal level. With a minimum of 4, a 16 x 16 texture at mip 3 is
    // nominally 2 x 2 but counts as 4 x 4, which takes 16 pixels.
    const int minimum = GetTextureFormatMinimumSize(format);
    const int levelWidth = std::max(width >> mip, minimum);
    const int levelHeight = std::max(height >> mip, minimum);
    if (int64_t(length) < int64_t(levelWidth) * levelHeight)
    {
        ErrorString(FormatString("GetPixels32 failed: insufficent pixel buffer size (%d), must be at least %d x %d",
                                 length, levelWidth, levelHeight));
        return false;
    }
    // When both sides are multiples of the minimum, the decoded image has exactly the size of the
    // caller's buffer and can be written there directly.
    if (levelWidth % minimum == 0 && levelHeight % minimum == 0)
        return DecompressNativeTextureFormat(format, levelWidth, levelHeight, level.data, level.size, levelWidth,
                                             levelHeight, reinterpret_cast<uint8_t*>(out));
    // Otherwise the sides are rounded up and the level is decoded into a temporary image. With a
    // minimum of 4, a side of 50 at mip 3 is 6 and becomes (6 + 3) / 4 * 4 = 8. Decoding 8-pixel
    // rows into the caller's 6-pixel rows would overrun the buffer.
    const int paddedWidth = (levelWidth + minimum - 1) / minimum * minimum;
    const int paddedHeight = (levelHeight + minimum - 1) / minimum * minimum;
    ImageBuffer padded(paddedWidth, paddedHeight, kTexFormatRGBA32);
    if (padded.IsEmpty() || !DecompressNativeTextureFormat(format, paddedWidth, paddedHeight, level.data, level.size,
                                                           paddedWidth, paddedHeight, padded.GetPixels()))
        return false;
    // Copies only the real part of the padded image, so the extra columns and rows never reach the
    // caller.
    ImageView::BlitImage(ImageView(levelWidth, levelHeight, levelWidth * 4, kTexFormatRGBA32, out),
                         padded.GetRegion(0, 0, levelWidth, levelHeight), kImageBlitCopy);
    return true;
}

void Texture2D::SetPixels32(int mip, const ColorRGBA32* colors, int count)
{
    ImageView view;
    // The view must be filled before its size is compared, so the order of these tests matters.
    // The count has to match exactly: an 8 x 4 level takes 32 colours, and 31 or 33 change
    // nothing. No failure here is logged by this method.
    if (colors == nullptr || !GetWritableImageView(view, 0, mip) ||
        int64_t(count) != int64_t(view.GetWidth()) * view.GetHeight())
        return;
    ImageView::BlitImage(view,
                         ImageView(view.GetWidth(), view.GetHeight(), view.GetWidth() * 4, kTexFormatRGBA32,
                                   const_cast<ColorRGBA32*>(colors)),
                         kImageBlitCopy);
}

void Texture2D::ReadPixels(int image, int sx, int sy, int width, int height, int dx, int dy, bool flip,
                           bool rebuildMipmaps)
{
    const InstanceID id = GetInstanceID();
    const int dataWidth = GetDataWidth();
    const int dataHeight = GetDataHeight();
    // The destination corner must lie inside level 0. This also turns away a texture with a zero
    // side, and it guarantees that the clipping below leaves at least one column and row of room.
    if (dx < 0 || dy < 0 || dx >= dataWidth || dy >= dataHeight)
    {
        ErrorStringObject("Trying to read pixels out of bounds", id);
        return;
    }
    if (width < 0 || height < 0)
    {
        ErrorStringObject("Negative read pixels rectangle width|height", id);
        return;
    }
    if (!IsGfxDeviceCreated())
        return;
    GfxDevice& device = GetGfxDevice();
    const RenderSurfaceBase* active = device.GetActiveRenderColorSurface(0).object;
    // Reading the back buffer, or having no active surface, outside a frame is only logged; the
    // call carries on.
    if (!device.IsInsideFrame() && (active == nullptr || active->backBuffer != 0))
        ErrorStringObject("ReadPixels was called to read pixels from system frame buffer, while not inside drawing "
                          "frame.",
                          id);
    // The count is 0 without storage, so this check also covers a texture that has no CPU pixels.
    const int count = GetImageCount();
    if (image < 0 || image >= count)
    {
        ErrorStringObject(
            FormatString("ReadPixels called on undefined image %d (valid values are 0 - %d", image, count - 1), id);
        return;
    }
    const TextureFormat format = GetTextureFormat();
    const GfxDeviceRenderer renderer = device.GetRenderer();
    // Alpha8 is accepted as a destination on these three renderers only; the other formats tested
    // below do not depend on the renderer.
    const bool alphaAllowed = renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x ||
                              renderer == kGfxRendererMetal;
    if (format != kTexFormatRGB24 && format != kTexFormatARGB32 && format != kTexFormatRGBAHalf &&
        format != kTexFormatRGBAFloat && !(format == kTexFormatAlpha8 && alphaAllowed))
    {
        ErrorStringObject("Unsupported texture format for ReadPixels - needs to be ARGB32, RGB24, RGBAFloat or RGBAHalf",
                          id);
        return;
    }
    ImageView view;
    if (!GetWritableImageView(view, image, 0))
    {
        ErrorStringObject("Unable to retrieve image reference", id);
        return;
    }
    // A negative source corner is cut off and the size shrinks by the same amount: sx = -10 with
    // width 100 becomes sx = 0 with width 90. The destination corner stays where it is.
    if (sx < 0)
    {
        width += sx;
        sx = 0;
    }
    if (sy < 0)
    {
        height += sy;
        sy = 0;
    }
    // Keeps the write inside the texture: in a 256-wide texture with dx = 200, a width of 100 is
    // cut to 56.
    width = std::min(width, dataWidth - dx);
    height = std::min(height, dataHeight - dy);
    // The far edges are cut to the surface read too: GL leaves the pixels beyond it unwritten.
    const RenderSurfaceBase* read = active != nullptr ? active : device.GetBackBufferColorSurface().object;
    if (read != nullptr)
    {
        // Must follow the clamping of sx and sy, which it uses. A source corner beyond the surface
        // gives a negative size, such as 800 - 900 = -100, which the test below catches.
        width = std::min(width, read->width - sx);
        height = std::min(height, read->height - sy);
    }
    // A rectangle clipped away reads nothing (the device never sees a negative size).
    if (width <= 0 || height <= 0)
        return;
    // Built on the view's own pixel pointer and row size, so the device's result lands in the
    // texture's storage, where the flip then finds it.
    ImageReference reference(view.GetWidth(), view.GetHeight(), view.GetRowBytes(), view.GetFormat(), view.GetPixels());
    device.ReadbackImage(reference, sx, sy, width, height, dx, dy);
    // Turns over only the rectangle just read; the rest of the level keeps its rows. The region
    // relies on the clipped width and height.
    if (flip)
        ImageView::FlipVertical(view.GetRegion(dx, dy, width, height));
    if (rebuildMipmaps && HasMipmaps())
        RebuildMipmaps();
}

bool Texture2D::Resize(int width, int height, TextureFormat format, bool mipmap)
{
    // Asks the readable flag, not whether storage exists, so a readable texture that has no pixels
    // yet can still be resized.
    if (!IsReadable())
    {
        ErrorStringObject("Texture is not readable.", GetInstanceID());
        return false;
    }
    if (IsCompressedFormat(format))
    {
        ErrorStringObject("Can't resize to a compressed texture format", GetInstanceID());
        return false;
    }
    // The result always has one image, whatever the texture held before. The mip count of -1
    // leaves the number of levels to Reinitialize, whose refusal of a size or format is passed
    // back as false.
    return Reinitialize(width, height, format, mipmap ? kTexture2DMipChain : 0, 1, -1, 0);
}
