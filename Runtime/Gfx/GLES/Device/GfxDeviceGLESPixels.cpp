// The GL device's pixel transfers: texture sampling settings, uploads of 2D, cube and volume textures whose
// level data is checked against the levels' sizes before anything reaches GL, and readback of the current
// target into images.
#include "Runtime/Gfx/GLES/Device/GfxDeviceGLES.h"

#include <algorithm>
#include <vector>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Gfx/Device/TextureIdMap.h"
#include "Runtime/Textures/Image/ImageReference.h"

namespace
{
/// The format row textures of `format` are uploaded with, 0 when GL has none.
uint32_t UploadRow(const GLDispatchGLES& dispatch, TextureFormat format)
{
    // The format is used as a table index on the next step, so values outside the table must be
    // turned away first. Callers test for 0 alone, which is why a row beyond the GL formats also
    // becomes 0.
    if (format <= 0 || format >= kTextureFormatCount)
        return 0;
    const uint32_t row = dispatch.GetEnumTables().textureFormatRow[format];
    return row < uint32_t(kGLFormatCount) ? row : 0;
}
} // namespace

// Returns the texture's record and gives it a GL name the first time one is needed. The target
// kind is stored at that moment only, so later calls with another kind leave it as it was. The
// result is null when no record can be had, and callers must check for that.
TextureRecordGLES* GfxDeviceGLES::TextureRecordWithName(TextureID texture, int targetKind)
{
    TextureRecordGLES* record = FindOrCreateTextureRecord(texture);
    if (record != nullptr && record->name == 0)
    {
        record->name = m_Dispatch.GenTexture();
        record->targetKind = targetKind;
    }
    return record;
}

void GfxDeviceGLES::SetTextureParams(TextureID texture, TextureDimension dimension, TextureFilterMode filter,
                                     TextureWrapMode wrap, int anisoLevel, float mipBias, bool hasMipMap,
                                     TextureColorSpace, int compareMode)
{
    // The dimension is checked before the record is looked up, so a refused call neither creates a
    // record nor uses up a GL name.
    if (dimension < kTexDim2D || dimension > kTexDimCube)
    {
        ErrorString(FormatString("SetTextureParams: texture dimension %d has no GL target.", int(dimension)));
        return;
    }
    TextureRecordGLES* record = TextureRecordWithName(texture, dimension);
    if (record == nullptr)
        return;
    BindTextureWithSampler(record->name, dimension, 0, 4);
    // Filter 2 is kept only for textures with mip levels; without them it drops to 1, since there
    // are no levels to filter between.
    if (filter == 2 && !hasMipMap)
        filter = 1;
    m_Dispatch.SetTextureSampling(record->name, dimension, filter, wrap, anisoLevel, hasMipMap, compareMode, mipBias,
                                  0);
}

// Common path of the 2D, cube and volume uploads. It validates everything first, then makes the
// record, binds it, allocates storage where the format asks for it and writes level by level. It
// returns the number of bytes uploaded: 0 when refused, or the sum so far when a level fails
// midway.
size_t GfxDeviceGLES::UploadTextureLevels(TextureID texture, int targetKind, const uint8_t* data, size_t dataSize,
                                          size_t faceStride, int width, int height, int depth, TextureFormat format,
                                          int mipCount)
{
    const uint32_t row = UploadRow(m_Dispatch, format);
    if (row == 0 || width <= 0 || height <= 0 || depth <= 0 || mipCount <= 0 || data == nullptr)
    {
        ErrorString(FormatString("Texture upload refused: format %d, %dx%dx%d, %d mips, %s data.", int(format), width,
                                 height, depth, mipCount, data == nullptr ? "no" : "with"));
        return 0;
    }
    const int faces = targetKind == kTexDimCube ? 6 : 1;
    // Every level of every face must lie inside the data before the first one is uploaded.
    size_t faceBytes = 0;
    // Adds up the bytes of one face. Each side is halved per level but never falls below 1: an 8x2
    // texture with four levels counts 8x2, 4x1, 2x1 and 1x1.
    for (int mip = 0; mip < mipCount; ++mip)
        faceBytes += m_Dispatch.TextureLevelSize(int(row), std::max(1, width >> mip), std::max(1, height >> mip),
                                                 std::max(1, depth >> mip));
    const size_t stride = faces > 1 ? faceStride : 0;
    // The last face needs only its own bytes, not a full stride. With a stride of 100 and 80 bytes
    // per face, a cube needs 5 * 100 + 80 = 580 bytes.
    const size_t needed = stride * size_t(faces - 1) + faceBytes;
    // A face size of 0 means that no level has a known size. A stride shorter than a face would
    // make neighbouring faces overlap in the data.
    if (faceBytes == 0 || (faces > 1 && faceStride < faceBytes) || dataSize < needed)
    {
        ErrorString(FormatString("Texture upload refused: %zu bytes given, %d face(s) of %d mip levels of format %d at "
                                 "%dx%dx%d need %zu.",
                                 dataSize, faces, mipCount, int(format), width, height, depth, needed));
        return 0;
    }
    // Made only after the checks, so a refused upload leaves no new texture name behind.
    TextureRecordGLES* record = TextureRecordWithName(texture, targetKind);
    if (record == nullptr)
        return 0;
    BindTextureWithSampler(record->name, targetKind, 0, 4);
    // Immutable storage is allocated for every level first; the levels are then written into it.
    if ((m_Dispatch.GetEnumTables().formats[row].flags & kGLFormatImmutable) != 0 &&
        m_Dispatch.gl.glTexStorage2D != nullptr)
    {
        // The returned level count replaces the requested one, so the loops below write only
        // levels that have storage. 0 means there is none, and the upload ends.
        mipCount = m_Dispatch.AllocateTexture(record->name, targetKind, int(row), mipCount, 1, width, height, depth);
        if (mipCount == 0)
            return 0;
    }
    size_t uploaded = 0;
    for (int face = 0; face < faces; ++face)
    {
        // Each face starts from its own offset and not where the previous one stopped, so padding
        // between faces, or levels left out by a smaller mip count, cannot shift the next face.
        const uint8_t* source = data + size_t(face) * stride;
        for (int mip = 0; mip < mipCount; ++mip)
        {
            const int w = std::max(1, width >> mip);
            const int h = std::max(1, height >> mip);
            const int d = std::max(1, depth >> mip);
            const size_t size = m_Dispatch.TextureLevelSize(int(row), w, h, d);
            // Face -1 marks a texture that is not a cube. On failure the levels already written
            // stay in the texture, and the returned sum says how far it got.
            if (!m_Dispatch.TexImage(targetKind, faces > 1 ? face : -1, int(row), mip, w, h, d, size, source))
                return uploaded;
            source += size;
            uploaded += size;
        }
    }
    return uploaded;
}

// glFinish waits until the GPU has completed all earlier commands, which is costly, so the flag is
// cleared after one wait and later uploads go straight through until it is armed again. Where the
// caps do not ask for the wait, the flag is left untouched.
void GfxDeviceGLES::FinishOnceBeforeUpload()
{
    if (m_Dispatch.GetCaps().gles.finishBeforeUploads && m_FinishBeforeUploadArmed)
    {
        m_Dispatch.gl.glFinish();
        m_FinishBeforeUploadArmed = false;
    }
}

void GfxDeviceGLES::UploadTexture2D(TextureID texture, TextureDimension, const uint8_t* data, int dataSize, int width,
                                    int height, TextureFormat format, int mipCount, uint32_t, TextureUsageMode,
                                    TextureColorSpace)
{
    FinishOnceBeforeUpload();
    // A negative size becomes 0 before the conversion to size_t. Converted directly, -1 would turn
    // into the largest possible value and pass the size check.
    UploadTextureLevels(texture, kTexDim2D, data, size_t(std::max(dataSize, 0)), 0, width, height, 1, format,
                        mipCount);
}

void GfxDeviceGLES::UploadTextureCube(TextureID texture, const uint8_t* data, int dataSize, int faceDataSize, int size,
                                      TextureFormat format, int mipCount, uint32_t, TextureColorSpace)
{
    FinishOnceBeforeUpload();
    // The face size becomes the distance between faces and is clamped like the total: a negative
    // one turns into 0 and is then refused as shorter than a face.
    UploadTextureLevels(texture, kTexDimCube, data, size_t(std::max(dataSize, 0)), size_t(std::max(faceDataSize, 0)),
                        size, size, 1, format, mipCount);
}

void GfxDeviceGLES::UploadTexture3D(TextureID texture, const uint8_t* data, int dataSize, int width, int height,
                                    int depth, TextureFormat format, int mipCount, uint32_t)
{
    FinishOnceBeforeUpload();
    // The real depth is passed on, so it is halved from level to level along with width and
    // height.
    UploadTextureLevels(texture, kTexDim3D, data, size_t(std::max(dataSize, 0)), 0, width, height, depth, format,
                        mipCount);
}

void GfxDeviceGLES::UploadTextureSubData2D(TextureID texture, const uint8_t* data, int dataSize, int mipLevel, int x,
                                           int y, int width, int height, TextureFormat format, TextureColorSpace)
{
    const uint32_t row = UploadRow(m_Dispatch, format);
    // Offsets may be 0 but sizes may not: an empty rectangle counts as an error here, not as
    // nothing to do.
    if (row == 0 || x < 0 || y < 0 || width <= 0 || height <= 0 || mipLevel < 0)
    {
        ErrorString(FormatString("Texture sub-upload refused: format %d, rectangle %d,%d %dx%d, mip %d.", int(format), x,
                                 y, width, height, mipLevel));
        return;
    }
    TextureRecordGLES* record = TextureRecordWithName(texture, kTexDim2D);
    if (record == nullptr)
        return;
    BindTextureWithSampler(record->name, kTexDim2D, 0, 4);
    // The rectangle is handed on as a box at depth offset 0 and one layer deep, because this path
    // serves 2D textures only.
    m_Dispatch.TexSubImage(record->name, kTexDim2D, int(row), mipLevel, x, y, 0, width, height, 1,
                           size_t(std::max(dataSize, 0)), data);
}

// Reads the rectangle as RGBA bytes whatever the image's format is, then reorders them pixel by
// pixel into the image. Each refusal comes before the first write, so a false result means the
// image is unchanged.
bool GfxDeviceGLES::ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX,
                                  int destY)
{
    const int bytesPerPixel = GetImageBytesPerPixel(image.format);
    if (bytesPerPixel == 0)
    {
        ErrorString(FormatString("ReadbackImage: image format %d cannot be read back.", int(image.format)));
        return false;
    }
    // The rectangle must lie inside the image: nothing is written around it.
    const bool inside = image.pixels != nullptr && width > 0 && height > 0 && left >= 0 && bottom >= 0 &&
                        destX >= 0 && destY >= 0 && int64_t(destX) + width <= image.width &&
                        int64_t(destY) + height <= image.height &&
                        int64_t(image.rowBytes) >= int64_t(image.width) * bytesPerPixel;
    // The far edges are added in 64 bits, so a destX near the int limit cannot wrap round and look
    // as if it fitted. Rows must also hold a full line of pixels: 10 pixels of RGB24 need at least
    // 30 bytes per row.
    if (!inside)
    {
        ErrorString(FormatString("ReadbackImage: a %dx%d rectangle at %d,%d does not fit a %dx%d image.", width, height,
                                 destX, destY, image.width, image.height));
        return false;
    }
    // Target changes may still be waiting; without this the pixels would come from the previously
    // bound target.
    ApplyPendingTargets();
    const GLuint previousRead = m_Dispatch.GetFramebufferBinding(1);
    // glReadPixels takes its pixels from the read framebuffer, so that binding is pointed at the
    // framebuffer being drawn to and put back once the pixels are fetched.
    m_Dispatch.BindFramebuffer(1, m_Dispatch.GetFramebufferBinding(0));
    const GLEntryPoints& gl = m_Dispatch.gl;
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
    gl.glReadPixels(left, bottom, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // Puts back 4, the value GL starts with, since pack alignment is context state that later
    // reads would inherit.
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 4);
    m_Dispatch.BindFramebuffer(1, previousRead);
    for (int y = 0; y < height; ++y)
    {
        // Rows are stepped by rowBytes, which may be larger than the pixels need. GL delivers the
        // bottom row first and it goes to row destY, so nothing is flipped. For destY 2, y 1, 32
        // bytes per row, destX 3 and 3 bytes per pixel the offset is 3 * 32 + 9 = 105.
        uint8_t* out = image.pixels + size_t(destY + y) * size_t(image.rowBytes) + size_t(destX) * bytesPerPixel;
        const uint8_t* in = rgba.data() + size_t(y) * size_t(width) * 4;
        for (int x = 0; x < width; ++x, in += 4, out += bytesPerPixel)
        {
            switch (image.format)
            {
            // An alpha image takes the fourth byte read and drops the colour.
            case kImageAlpha8:
                out[0] = in[3];
                break;
            case kImageRGB24:
                out[0] = in[0], out[1] = in[1], out[2] = in[2];
                break;
            case kImageRGBA32:
                out[0] = in[0], out[1] = in[1], out[2] = in[2], out[3] = in[3];
                break;
            default: // ARGB32
                // Alpha moves to the front and the colours shift back by one: the bytes 1, 2, 3, 4
                // are stored as 4, 1, 2, 3.
                out[0] = in[3], out[1] = in[0], out[2] = in[1], out[3] = in[2];
                break;
            }
        }
    }
    return true;
}
