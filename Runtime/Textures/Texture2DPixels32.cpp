// Reading a whole level of a 2D texture's CPU pixels as 32-bit colours.
#include <algorithm>
#include <vector>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Textures/Image/ImageView.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/TextureUploadHelpers.h"

namespace Texture2DPixels32
{
void LogBufferTooSmall(size_t length, int width, int height)
{
    ErrorString(FormatString("GetPixels32 failed: insufficent pixel buffer size (%zu), must be at least %d x %d",
                             length, width, height)
                    .c_str());
}
} // namespace Texture2DPixels32

// Two paths share the checks at the top: an uncompressed level is blitted straight into `out`, a
// compressed one is first decoded into a temporary block. `length` counts colours, not bytes, so a
// 16x8 level needs 128. Every false return leaves `out` unwritten.
bool Texture2D::GetPixels32(int level, ColorRGBA32* out, size_t length) const
{
    if (m_TexData == nullptr || !m_TexData->HasData())
        return false;
    const SharedTextureData& data = *m_TexData;
    const int width = data.GetWidth(), height = data.GetHeight();
    if (width == 0 || height == 0)
    {
        ErrorStringObject(
            FormatString("GetPixels32 called on a degenerate image (dimensions %dx%d)", width, height).c_str(),
            GetInstanceID());
        return false;
    }
    if (level < 0 || level >= data.GetMipCount() || data.GetImageCount() < 1)
        return false;
    const TextureFormat format = data.GetFormat();
    const uint8_t* pixels = data.GetImageData(0, level);
    // The level must start inside the texture's own block. A start exactly at the end passes with
    // `available` 0, and the size check below then refuses an uncompressed level.
    if (pixels < data.GetData() || pixels > data.GetData() + data.GetDataSize())
        return false;
    const size_t available = size_t(data.GetData() + data.GetDataSize() - pixels);
    const int lw = std::max(1, width >> level), lh = std::max(1, height >> level);
    if (!IsCompressedFormat(format))
    {
        if (!IsImageViewFormat(format) || available < size_t(GetTextureRowBytes(lw, format)) * size_t(lh))
            return false;
        if (length < size_t(lw) * size_t(lh))
        {
            Texture2DPixels32::LogBufferTooSmall(length, lw, lh);
            return false;
        }
        // ImageView takes a mutable pointer, hence the cast; this view is only the source of the
        // blit.
        const ImageView from(lw, lh, GetTextureRowBytes(lw, format), format, const_cast<uint8_t*>(pixels));
        ImageView::BlitImage(ImageView(lw, lh, lw * 4, kTexFormatRGBA32, out), from, kImageBlitCopy);
        return true;
    }
    if (length < size_t(lw) * size_t(lh))
    {
        Texture2DPixels32::LogBufferTooSmall(length, lw, lh);
        return false;
    }
    // Blocks are 4x4, so the decode target is rounded up: a 5x3 level decodes into 8x4, 128 bytes
    // with rows of 32. The blit then reads 5x3 of it through that row length, which drops the
    // padding.
    const int rw = (lw + 3) / 4 * 4, rh = (lh + 3) / 4 * 4;
    std::vector<uint8_t> decoded(size_t(rw) * size_t(rh) * 4);
    if (!DecompressTextureLevel(format, lw, lh, pixels, available, rw, rh, decoded.data()))
        return false;
    ImageView::BlitImage(ImageView(lw, lh, lw * 4, kTexFormatRGBA32, out),
                         ImageView(lw, lh, rw * 4, kTexFormatRGBA32, decoded.data()), kImageBlitCopy);
    return true;
}
