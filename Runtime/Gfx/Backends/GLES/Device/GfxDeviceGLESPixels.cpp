// The GL device's pixel transfers: texture sampling settings, uploads of 2D, cube and volume textures whose
// level data is checked against the levels' sizes before anything reaches GL, and readback of the current
// target into images.
#include "Runtime/Gfx/Backends/GLES/Device/GfxDeviceGLES.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <memory>
#include <cstring>
#include <vector>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Gfx/Core/Device/TextureIdMap.h"
#include "Runtime/Textures/Decoders/DXTDecoder.h"
#include "Runtime/Textures/Decoders/TextureDecompression.h"
#include "Runtime/Textures/Image/ImageReference.h"
#include "Runtime/Textures/Image/ImageView.h"
#include "Runtime/Textures/Image/TextureFormat.h"

namespace
{
/// Whether the upload can decode the compressed format in software.
bool IsDecodableFormat(TextureFormat format)
{
    return (format >= kTexFormatDXT1 && format <= kTexFormatDXT5) ||
           (format >= kTexFormatPVRTC_RGB_2bpp && format <= kTexFormatETC1_RGB) ||
           (format >= kTexFormatETC2_RGB8 && format <= kTexFormatASTC_RGBA_12x12);
}

/// The format row textures of `format` are uploaded with, 0 when GL has none.
uint32_t UploadRow(const GLDispatchGLES& dispatch, TextureFormat format)
{
    if (format <= 0 || format >= kTextureFormatCount)
        return 0;
    const uint32_t row = dispatch.GetEnumTables().textureFormatRow[format];
    return row < uint32_t(kGLFormatCount) ? row : 0;
}
} // namespace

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
    if (dimension < kTexDim2D || dimension > kTexDimCube)
    {
        ErrorString(FormatString("SetTextureParams: texture dimension %d has no GL target.", int(dimension)));
        return;
    }
    TextureRecordGLES* record = TextureRecordWithName(texture, dimension);
    if (record == nullptr)
        return;
    BindTextureWithSampler(record->name, dimension, 0, 4);
    if (filter == 2 && !hasMipMap)
        filter = 1;
    m_Dispatch.SetTextureSampling(record->name, dimension, filter, wrap, anisoLevel, hasMipMap, compareMode, mipBias,
                                  0);
}

TextureFormat GfxDeviceGLES::GetUploadFormat(TextureFormat format) const
{
    const GraphicsCaps& caps = m_Dispatch.GetCaps();
    if (IsCompressedFormatUnsupported(format))
        return kTexFormatRGBA32;
    const int level = m_Dispatch.GetLevel();
    switch (format)
    {
    case kTexFormatAlpha8:
        return level >= 6 && level <= 13 && caps.gles.textureSwizzle != 2 ? kTexFormatRGBA32 : format;
    case kTexFormatARGB4444:
        return kTexFormatRGBA4444;
    case kTexFormatARGB32:
        return kTexFormatRGBA32;
    case kTexFormatARGBFloat:
    case kTexFormatBGRA32:
        return caps.textureFormatSupport[format] ? format : kTexFormatRGBA32;
    case kTexFormatBGR24:
        return kTexFormatRGB24;
    default:
        return format;
    }
}

size_t GfxDeviceGLES::UploadTextureLevels(TextureID texture, int targetKind, const uint8_t* data, size_t dataSize,
                                          size_t faceStride, int width, int height, int depth, TextureFormat format,
                                          int mipCount)
{
    const TextureFormat uploadFormat = GetUploadFormat(format);
    const uint32_t row = UploadRow(m_Dispatch, uploadFormat);
    // Mode 1 decompresses levels the device cannot sample, mode 2 converts them into the upload format.
    const int mode = IsCompressedFormatUnsupported(format) ? 1 : uploadFormat != format ? 2 : 0;
    const bool decodable = mode != 1 || (IsDecodableFormat(format) && depth == 1);
    const bool convertible = mode != 2 || (IsImageViewFormat(format) && IsImageViewFormat(uploadFormat));
    if (row == 0 || width <= 0 || height <= 0 || depth <= 0 || mipCount <= 0 || data == nullptr || !decodable ||
        !convertible)
    {
        ErrorString(FormatString("Texture upload refused: format %d, %dx%dx%d, %d mips, %s data.", int(format), width,
                                 height, depth, mipCount, data == nullptr ? "no" : "with"));
        return 0;
    }
    // A stored count beyond the levels the size has is cut to them before any loop: each level halves the
    // sides, and a shift by 32 or more would be undefined.
    int levels = 1;
    for (int side = std::max(width, std::max(height, depth)); side > 1; side >>= 1)
        ++levels;
    mipCount = std::min(mipCount, levels);
    const int faces = targetKind == kTexDimCube ? 6 : 1;
    // Every level of every face must lie inside the data before the first one is uploaded.
    auto sourceLevelSize = [&](int w, int h, int d) {
        const size_t size = size_t(ComputeImageSize(w, h, format));
        return size != 0 ? size * size_t(d) : m_Dispatch.TextureLevelSize(int(UploadRow(m_Dispatch, format)), w, h, d);
    };
    size_t faceBytes = 0;
    for (int mip = 0; mip < mipCount; ++mip)
        faceBytes += sourceLevelSize(std::max(1, width >> mip), std::max(1, height >> mip), std::max(1, depth >> mip));
    const size_t stride = faces > 1 ? faceStride : 0;
    const size_t needed = stride * size_t(faces - 1) + faceBytes;
    if (faceBytes == 0 || (faces > 1 && faceStride < faceBytes) || dataSize < needed)
    {
        ErrorString(FormatString("Texture upload refused: %zu bytes given, %d face(s) of %d mip levels of format %d at "
                                 "%dx%dx%d need %zu.",
                                 dataSize, faces, mipCount, int(format), width, height, depth, needed));
        return 0;
    }
    TextureRecordGLES* record = TextureRecordWithName(texture, targetKind);
    if (record == nullptr)
        return 0;
    // A random-write pass's writes are ordered before the upload by a barrier issued first.
    RequireBarrier(record->randomWriteStamp, kBarrierTextureUpdate);
    BindTextureWithSampler(record->name, targetKind, 0, 4);
    const GLFormatDescGLES& desc = m_Dispatch.GetEnumTables().formats[row];
    if (m_Dispatch.GetCaps().gles.textureSwizzle == 2 &&
        (format == kTexFormatAlpha8 || format == kTexFormatBGR24 || format == kTexFormatR16 ||
         format == kTexFormatBGRA32))
        m_Dispatch.SetTextureSwizzle(record->name, targetKind, int(desc.swizzle));
    if (mode == 1)
        PrintDecompressionWarning(format);
    // Immutable storage is allocated for every level first; the levels are then written into it.
    if ((desc.flags & kGLFormatImmutable) != 0 && m_Dispatch.gl.glTexStorage2D != nullptr)
    {
        mipCount = m_Dispatch.AllocateTexture(record->name, targetKind, int(row), mipCount, 1, width, height, depth);
        if (mipCount == 0)
            return 0;
    }
    // Decompressed levels are decoded at their block-rounded size and packed to the level's own size.
    std::vector<uint8_t> converted;
    std::vector<uint8_t> decoded;
    if (mode != 0)
    {
        const int block = GetTextureFormatMinimumSize(format);
        const int w = (width + block - 1) / block * block;
        const int h = (height + block - 1) / block * block;
        converted.resize(size_t(ComputeImageSize(w, h, uploadFormat)) * size_t(depth));
        if (mode == 1)
            decoded.resize(size_t(w) * size_t(h) * 4);
    }
    size_t uploaded = 0;
    for (int face = 0; face < faces; ++face)
    {
        const uint8_t* source = data + size_t(face) * stride;
        for (int mip = 0; mip < mipCount; ++mip)
        {
            const int w = std::max(1, width >> mip);
            const int h = std::max(1, height >> mip);
            const int d = std::max(1, depth >> mip);
            const size_t size = size_t(ComputeImageSize(w, h, uploadFormat)) * size_t(d);
            const uint8_t* level = source;
            if (mode == 2)
            {
                ConvertTextureImage(format, uploadFormat, w, h, d, source, converted.data());
                level = converted.data();
            }
            else if (mode == 1)
            {
                const int rounded = (std::max(w, 4) + 3) / 4 * 4;
                const int roundedHeight = (std::max(h, 4) + 3) / 4 * 4;
                const size_t available = size_t(data + dataSize - source);
                if (!DecompressNativeTextureFormat(format, w, h, source, available, rounded, roundedHeight,
                                                   decoded.data()))
                    DecompressTextureImage(format, w, h, source, available, rounded, roundedHeight, decoded.data());
                for (int y = 0; y < h; ++y)
                    std::memcpy(converted.data() + size_t(y) * size_t(w) * 4,
                                decoded.data() + size_t(y) * size_t(rounded) * 4, size_t(w) * 4);
                level = converted.data();
            }
            if (!m_Dispatch.TexImage(targetKind, faces > 1 ? face : -1, int(row), mip, w, h, d, size, level))
                return uploaded;
            source += sourceLevelSize(w, h, d);
            uploaded += size;
        }
    }
    return uploaded;
}

void ConvertTextureImage(TextureFormat sourceFormat, TextureFormat destinationFormat, int width, int height,
                         int slices, const uint8_t* source, uint8_t* destination)
{
    const size_t sourceSlice = size_t(ComputeImageSize(width, height, sourceFormat));
    const size_t destinationSlice = size_t(ComputeImageSize(width, height, destinationFormat));
    for (int slice = 0; slice < slices; ++slice)
    {
        const ImageView from(width, height, GetTextureRowBytes(width, sourceFormat), sourceFormat,
                             const_cast<uint8_t*>(source + size_t(slice) * sourceSlice));
        const ImageView to(width, height, GetTextureRowBytes(width, destinationFormat), destinationFormat,
                           destination + size_t(slice) * destinationSlice);
        ImageView::BlitImage(to, from, kImageBlitCopy);
    }
}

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
    UploadTextureLevels(texture, kTexDim2D, data, size_t(std::max(dataSize, 0)), 0, width, height, 1, format,
                        mipCount);
}

void GfxDeviceGLES::UploadTextureCube(TextureID texture, const uint8_t* data, int dataSize, int faceDataSize, int size,
                                      TextureFormat format, int mipCount, uint32_t, TextureColorSpace)
{
    FinishOnceBeforeUpload();
    UploadTextureLevels(texture, kTexDimCube, data, size_t(std::max(dataSize, 0)), size_t(std::max(faceDataSize, 0)),
                        size, size, 1, format, mipCount);
}

void GfxDeviceGLES::UploadTexture3D(TextureID texture, const uint8_t* data, int dataSize, int width, int height,
                                    int depth, TextureFormat format, int mipCount, uint32_t)
{
    FinishOnceBeforeUpload();
    UploadTextureLevels(texture, kTexDim3D, data, size_t(std::max(dataSize, 0)), 0, width, height, depth, format,
                        mipCount);
}

void GfxDeviceGLES::UploadTextureSubData2D(TextureID texture, const uint8_t* data, int dataSize, int mipLevel, int x,
                                           int y, int width, int height, TextureFormat format, TextureColorSpace)
{
    const TextureFormat uploadFormat = GetUploadFormat(format);
    const uint32_t row = UploadRow(m_Dispatch, uploadFormat);
    const bool convertible =
        uploadFormat == format || (IsImageViewFormat(format) && IsImageViewFormat(uploadFormat));
    if (row == 0 || x < 0 || y < 0 || width <= 0 || height <= 0 || mipLevel < 0 || !convertible)
    {
        ErrorString(FormatString("Texture sub-upload refused: format %d, rectangle %d,%d %dx%d, mip %d.", int(format), x,
                                 y, width, height, mipLevel));
        return;
    }
    TextureRecordGLES* record = TextureRecordWithName(texture, kTexDim2D);
    if (record == nullptr)
        return;
    // A random-write pass's writes are ordered before the upload by a barrier issued first.
    RequireBarrier(record->randomWriteStamp, kBarrierTextureUpdate);
    BindTextureWithSampler(record->name, kTexDim2D, 0, 4);
    const size_t given = size_t(std::max(dataSize, 0));
    if (uploadFormat == format)
    {
        m_Dispatch.TexSubImage(record->name, kTexDim2D, int(row), mipLevel, x, y, 0, width, height, 1, given, data);
        return;
    }
    if (data == nullptr || given < ComputeImageSize(width, height, format))
    {
        ErrorString(FormatString("Texture sub-upload refused: %zu bytes for a %dx%d rectangle of format %d.", given,
                                 width, height, int(format)));
        return;
    }
    std::vector<uint8_t> converted(size_t(ComputeImageSize(width, height, uploadFormat)));
    ConvertTextureImage(format, uploadFormat, width, height, 1, data, converted.data());
    m_Dispatch.TexSubImage(record->name, kTexDim2D, int(row), mipLevel, x, y, 0, width, height, 1, converted.size(),
                           converted.data());
}

namespace
{
/// Bytes per pixel of the image formats readback writes, 0 for the others.
int ReadbackPixelBytes(int format)
{
    if (const int bytes = GetImageBytesPerPixel(format); bytes != 0)
        return bytes;
    switch (format)
    {
    case kTexFormatARGBFloat:
    case kTexFormatRGBAFloat:
        return 16;
    case kTexFormatRGB565:
        return 2;
    case kTexFormatRGBAHalf:
        return 8;
    default:
        return 0;
    }
}

bool IsFloatImageFormat(int format)
{
    return format == kTexFormatARGBFloat || format == kTexFormatRGBAHalf || format == kTexFormatRGBAFloat;
}

bool IsFloatReadType(GLenum type)
{
    return type == GL_FLOAT || type == GL_HALF_FLOAT || type == GL_HALF_FLOAT_OES;
}

/// Turns RGBA pixels into ARGB where they lie: each pixel's bytes rotate by one.
[[gnu::always_inline]] inline void RotatePixelsInPlace(uint8_t* pixels, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        uint32_t value;
        std::memcpy(&value, pixels + i * 4, 4);
        if constexpr (std::endian::native == std::endian::little)
            value = value << 8 | value >> 24;
        else
            value = value >> 8 | value << 24;
        std::memcpy(pixels + i * 4, &value, 4);
    }
}

/// The same loop compiled for the wider vectors.
[[gnu::target("avx2")]] void RotatePixelsInPlaceWide(uint8_t* pixels, size_t count)
{
    RotatePixelsInPlace(pixels, count);
}

/// The rotation, in the wider vectors when the processor has them (chosen at the call, not by a resolver the
/// loader runs: sanitizer runtimes are not up then).
void RotateRGBAIntoARGB(uint8_t* pixels, size_t count)
{
    static const bool wide = __builtin_cpu_supports("avx2");
    if (wide)
        RotatePixelsInPlaceWide(pixels, count);
    else
        RotatePixelsInPlace(pixels, count);
}
} // namespace

bool GfxDeviceGLES::ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX,
                                  int destY)
{
    const int bytesPerPixel = ReadbackPixelBytes(image.format);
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
    if (!inside)
    {
        ErrorString(FormatString("ReadbackImage: a %dx%d rectangle at %d,%d does not fit a %dx%d image.", width, height,
                                 destX, destY, image.width, image.height));
        return false;
    }
    ApplyPendingTargets();
    RenderSurfaceBase* color = m_BackBufferColor.object;
    FramebufferManagerGLES* manager = GetFramebufferManager();
    if (manager != nullptr)
    {
        const RenderTargetSetup& active = manager->GetSetup(FramebufferManagerGLES::kActive);
        color = active.colorCount > 0 ? active.color[0] : nullptr;
    }
    // GL writes nothing for the pixels of the rectangle outside the read surface: the rectangle is cut to
    // the surface, so the image keeps its own bytes there.
    if (color != nullptr)
    {
        width = std::min(width, color->width - left);
        height = std::min(height, color->height - bottom);
        if (width <= 0 || height <= 0)
            return true;
    }
    const GLuint previousRead = m_Dispatch.GetFramebufferBinding(1);
    // GL reads no multisampled framebuffer: a multisampled target is read through a resolved copy.
    RenderSurfaceBase* resolved = nullptr;
    GLuint readFramebuffer = m_Dispatch.GetFramebufferBinding(0);
    if (manager != nullptr)
    {
        if (NeedsResolveBeforeCopy(color, nullptr))
        {
            resolved = CreateResolvedCopy(color);
            if (resolved == nullptr)
                return false;
            readFramebuffer = manager->GetColorFramebuffer(resolved);
        }
    }
    m_Dispatch.BindFramebuffer(1, readFramebuffer);
    const GLEntryPoints& gl = m_Dispatch.gl;
    const GLEnumTablesGLES& tables = m_Dispatch.GetEnumTables();
    const int level = m_Dispatch.GetLevel();
    // What the image holds in GL terms (format 5 has no GL form), and what the target is read as.
    const bool alwaysConverted = image.format == kImageARGB32 || image.format == kTexFormatARGBFloat ||
                            image.format == kTexFormatRGB565;
    const uint32_t imageRow = alwaysConverted ? 0 : UploadRow(m_Dispatch, image.format);
    const GLenum wantedFormat = imageRow != 0 ? tables.formats[imageRow].format : 0;
    const GLenum wantedType = imageRow != 0 ? tables.formats[imageRow].type : 0;
    GLenum readType = IsFloatImageFormat(image.format) ? (level == 1 ? GL_HALF_FLOAT_OES : GL_HALF_FLOAT)
                                                       : GL_UNSIGNED_BYTE;
    GLenum readFormat = GL_RGBA;
    if (level < 6 || level > 13)
    {
        GLint format = 0;
        GLint type = 0;
        gl.glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_FORMAT, &format);
        gl.glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_TYPE, &type);
        if (format != 0 && type != 0)
            readFormat = GLenum(format), readType = GLenum(type);
    }
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    uint8_t* destination = image.pixels + size_t(destY) * size_t(image.rowBytes) + size_t(destX) * bytesPerPixel;
    const bool packed = width == image.width && int64_t(image.rowBytes) == int64_t(width) * bytesPerPixel;
    const bool direct =
        wantedFormat != 0 && packed &&
        ((wantedType == readType && wantedFormat == readFormat) ||
         (image.format == kTexFormatRGBAFloat && (readType == GL_HALF_FLOAT || readType == GL_HALF_FLOAT_OES)) ||
         (image.format == kTexFormatRGBAHalf && level >= 6 && level <= 13 && readType == GL_FLOAT));
    if (direct)
        gl.glReadPixels(left, bottom, width, height, wantedFormat, wantedType, destination);
    else if (image.format == kImageARGB32 && packed && readFormat == GL_RGBA && readType == GL_UNSIGNED_BYTE)
    {
        // GL has no ARGB read: the RGBA bytes land in the image itself and are rotated there, with no block
        // of their own and no second copy.
        gl.glReadPixels(left, bottom, width, height, GL_RGBA, GL_UNSIGNED_BYTE, destination);
        RotateRGBAIntoARGB(destination, size_t(width) * size_t(height));
    }
    else
    {
        // Read as 8-bit or float RGBA, then convert into the image. A target GL reads as floats is read as
        // floats whatever the image holds: ES refuses 8-bit reads of it.
        const TextureFormat readAs = IsFloatReadType(readType) ? kTexFormatRGBAFloat : kTexFormatRGBA32;
        const GLFormatDescGLES& row = tables.formats[UploadRow(m_Dispatch, readAs)];
        // Cleared, so that no stale heap byte can reach the image whatever GL leaves unwritten.
        const std::unique_ptr<uint8_t[]> block(new uint8_t[size_t(ComputeImageSize(width, height, readAs))]());
        gl.glReadPixels(left, bottom, width, height, row.format, row.type, block.get());
        const ImageView from(width, height, GetTextureRowBytes(width, readAs), readAs, block.get());
        ImageView::BlitImage(ImageView(width, height, image.rowBytes, image.format, destination), from,
                             kImageBlitCopy);
    }
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 4);
    m_Dispatch.BindFramebuffer(1, previousRead);
    ReleaseResolvedCopy(resolved);
    return true;
}
