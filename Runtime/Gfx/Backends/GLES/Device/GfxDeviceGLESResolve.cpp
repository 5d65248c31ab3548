// The GL device's resolves of multisampled colour surfaces and of depth, and copies of the current target
// into textures.
#include "Runtime/Gfx/Backends/GLES/Device/GfxDeviceGLES.h"

#include <vector>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Gfx/Core/Device/TextureIdMap.h"
#include "Runtime/Gfx/Backends/GLES/Surfaces/RenderSurfaceGLES.h"

namespace
{
// Copies colour pixels between surfaces and picks the cheapest route that the formats and the GL
// level allow. CopyFramebufferToTexture checks the region against the applied target, then
// resolves straight into the texture, goes through a temporary surface from CreateResolvedCopy, or
// copies directly. CopyIntoTexture chooses between a draw, a GL copy, a blit and a read-back
// through memory. The framebuffers come from the current context's manager, and the helpers put
// back the bindings they change.
RenderTargetSetup ColorOnlySetup(RenderSurfaceBase* color)
{
    RenderTargetSetup setup;
    setup.color[0] = color;
    setup.colorCount = 1;
    return setup;
}

/// Colour channels and alpha of a format row, by its client pixel format.
struct FormatChannelClasses
{
    // False for a row outside the table or a client format not listed below; the other two fields
    // then say nothing about the format.
    bool known;
    int colors;
    bool alpha;
};

FormatChannelClasses GetFormatChannelClasses(const GLEnumTablesGLES& tables, uint32_t row)
{
    if (row >= uint32_t(kGLFormatCount))
        return {false, 0, false};
    switch (tables.formats[row].format)
    {
    case GL_DEPTH_COMPONENT:
    // Depth formats are known but have no channels, so a caller that needs colour must also check
    // that colors plus alpha is above zero.
    case GL_DEPTH_STENCIL:
        return {true, 0, false};
    case GL_RGB:
    case GL_RGB_INTEGER:
        return {true, 3, false};
    case GL_RGBA:
    case GL_RGBA_INTEGER:
        return {true, 3, true};
    case GL_RG:
    case GL_RG_INTEGER:
        return {true, 2, false};
    case GL_RED:
    case GL_RED_INTEGER:
        return {true, 1, false};
    case GL_ALPHA:
        return {true, 0, true};
    default:
        return {false, 0, false};
    }
}

void Warn(const char* text)
{
    LogMessageAt(text, __LINE__, kLogModeScriptingWarning);
}
} // namespace

// Returns false, with nothing drawn, when there is no manager or no blit entry point. The region
// keeps its size and lands at the destination's origin: 64x32 at 16,8 reads x 16 to 80 and y 8 to
// 40, and writes 0 to 64 and 0 to 32. Nothing is scaled, so GL_NEAREST loses nothing.
bool GfxDeviceGLES::BlitColor(RenderSurfaceBase* source, RenderSurfaceBase* destination, int x, int y, int width,
                              int height)
{
    FramebufferManagerGLES* manager = GetFramebufferManager();
    if (manager == nullptr || m_Dispatch.gl.glBlitFramebuffer == nullptr)
        return false;
    const GLuint read = manager->GetFramebuffer(ColorOnlySetup(source));
    const GLuint draw = manager->GetFramebuffer(ColorOnlySetup(destination));
    // Kind 1 is the read binding and kind 0 the draw binding. Both are saved because the caller's
    // target must still be bound afterwards.
    const GLuint previousRead = m_Dispatch.GetFramebufferBinding(1);
    const GLuint previousDraw = m_Dispatch.GetFramebufferBinding(0);
    m_Dispatch.BindFramebuffer(1, read);
    m_Dispatch.BindFramebuffer(0, draw);
    m_Dispatch.gl.glBlitFramebuffer(x, y, x + width, y + height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    m_Dispatch.BindFramebuffer(1, previousRead);
    m_Dispatch.BindFramebuffer(0, previousDraw);
    return true;
}

void GfxDeviceGLES::ResolveMultisampleSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination)
{
    RenderSurfaceBase* src = source.object;
    RenderSurfaceBase* dst = destination.object;
    if (src == nullptr || dst == nullptr || src->colorSurface == 0 || dst->colorSurface == 0)
        return Warn("RenderTexture: Resolving non-color surfaces.");
    // The source must keep its samples in a renderbuffer and the destination must have a texture
    // name; other pairings are refused with a warning.
    if (GLESSurfaceTextureName(dst) == 0 || static_cast<RenderSurfaceGLES*>(src)->renderbuffer == 0)
        return Warn("RenderTexture: Resolving NULL buffers.");
    RequireBarrier(TextureWriteStamp(dst->textureID), kBarrierFramebuffer);
    ApplyPendingTargets();
    BlitColor(src, dst, 0, 0, dst->width, dst->height);
}

void GfxDeviceGLES::ResolveDepthIntoTexture(RenderSurfaceHandle, RenderSurfaceHandle depthHandle)
{
    RenderSurfaceBase* depth = depthHandle.object;
    FramebufferManagerGLES* manager = GetFramebufferManager();
    if (depth == nullptr || manager == nullptr || GLESSurfaceTextureName(depth) == 0)
        return;
    RequireBarrier(TextureWriteStamp(depth->textureID), kBarrierFramebuffer);
    ApplyPendingTargets();
    manager->ResolveDepthIntoTexture(*this, depth);
}

// The second handle is ignored: the source is always the first colour surface of the applied
// setup.
void GfxDeviceGLES::CopyFramebufferToTexture(RenderSurfaceHandle destination, RenderSurfaceHandle, int x, int y,
                                             int width, int height)
{
    RenderSurfaceBase* dst = destination.object;
    FramebufferManagerGLES* manager = GetFramebufferManager();
    if (dst == nullptr || dst->backBuffer != 0 || manager == nullptr)
        return;
    // Must come before the active setup is read. Otherwise a target requested but not yet applied
    // would be missed and the copy would read the previous one.
    ApplyPendingTargets();
    const RenderTargetSetup& active = manager->GetSetup(FramebufferManagerGLES::kActive);
    RenderSurfaceBase* src = active.colorCount > 0 ? active.color[0] : nullptr;
    const GLuint dstTexture = GLESSurfaceTextureName(dst);
    // The region must lie inside the source, but only its size is checked against the destination,
    // where it starts at 0,0. With a source 1920 wide, x 1900 and width 64 end at 1964 and are
    // rejected.
    if (src == nullptr || dstTexture == 0 || width <= 0 || height <= 0 || x < 0 || y < 0 ||
        x + width > src->width || y + height > src->height || width > dst->width || height > dst->height)
    {
        ErrorString(FormatString("CopyFramebufferToTexture: a %dx%d region at %d,%d cannot be copied.", width, height,
                                 x, y));
        return;
    }
    const auto* srcGLES = static_cast<const RenderSurfaceGLES*>(src);
    const auto* dstGLES = static_cast<const RenderSurfaceGLES*>(dst);
    const GLEnumTablesGLES& tables = m_Dispatch.GetEnumTables();
    RenderSurfaceBase* readFrom = src;
    RenderSurfaceBase* resolved = nullptr;
    if (NeedsResolveBeforeCopy(src, dst))
    {
        RequireBarrier(TextureWriteStamp(dst->textureID), kBarrierFramebuffer);
        // The whole target into a texture its channels cover: one resolve straight into the texture.
        const FormatChannelClasses from = GetFormatChannelClasses(tables, srcGLES->formatRow);
        const FormatChannelClasses to = GetFormatChannelClasses(tables, dstGLES->formatRow);
        // The source must have every channel the destination has. RGBA covers RGB (3 >= 3, alpha
        // not needed), but RG does not cover RGBA (2 < 3). Comparing the bools fails only when the
        // destination alone has alpha.
        const bool covers = from.known && to.known && from.colors >= to.colors && from.alpha >= to.alpha;
        if (x == 0 && y == 0 && width == src->width && height == src->height &&
            (srcGLES->formatRow == dstGLES->formatRow || covers))
        {
            BlitColor(src, dst, 0, 0, width, height);
            return;
        }
        // Any other region is resolved into a temporary surface first and copied from there.
        resolved = CreateResolvedCopy(src);
        if (resolved == nullptr)
            return;
        // The temporary surface has the source's full size, so x and y still point at the same
        // pixels.
        readFrom = resolved;
    }
    CopyIntoTexture(readFrom, dst, x, y, width, height);
    // Null when nothing was resolved, which the release ignores.
    ReleaseResolvedCopy(resolved);
}

// True when the pixels can't be read directly from the source. Without multisampled framebuffer
// support the answer is false before the formats are even compared. A null destination skips the
// float comparison.
bool GfxDeviceGLES::NeedsResolveBeforeCopy(const RenderSurfaceBase* source, const RenderSurfaceBase* destination)
{
    const GraphicsCaps& caps = m_Dispatch.GetCaps();
    if (source == nullptr || !caps.hasFramebufferMultisampling)
        return false;
    // Between a float and a fixed-point surface the pixels go through a resolved copy, which the blitter draws.
    if (destination != nullptr && caps.gles.hasFramebufferBlit)
    {
        const GLEnumTablesGLES& tables = m_Dispatch.GetEnumTables();
        auto isFloat = [&](const RenderSurfaceBase* surface) {
            const uint32_t row = static_cast<const RenderSurfaceGLES*>(surface)->formatRow;
            // A row outside the table counts as not float, which also keeps the lookup in bounds.
            return row < uint32_t(kGLFormatCount) &&
                   (tables.formats[row].flags & (kGLFormatFloat | kGLFormatHalf)) != 0;
        };
        if (isFloat(source) != isFloat(destination))
            return true;
    }
    // The shell's back buffer may be multisampled whatever its record says: GL knows.
    if (source->backBuffer != 0)
    {
        GLint samples = 0;
        // GL_SAMPLES describes the bound draw framebuffer, so the answer fits the source only
        // while the source is the applied target, as it is after ApplyPendingTargets in
        // CopyFramebufferToTexture.
        m_Dispatch.gl.glGetIntegerv(GL_SAMPLES, &samples);
        return samples > 0;
    }
    return source->samples > 1;
}

// Returns a single-sampled texture surface holding all of the source, or null on failure. The
// caller owns it and must hand it to ReleaseResolvedCopy.
RenderSurfaceBase* GfxDeviceGLES::CreateResolvedCopy(RenderSurfaceBase* source)
{
    const auto* sourceGLES = static_cast<const RenderSurfaceGLES*>(source);
    RenderSurfaceBase* resolved = AllocRenderSurface(true);
    if (resolved == nullptr)
        return nullptr;
    resolved->textureID = NextTextureID();
    resolved->width = source->width;
    resolved->height = source->height;
    resolved->depth = 1;
    resolved->samples = 1;
    resolved->dim = kTexDim2D;
    auto* resolvedGLES = static_cast<RenderSurfaceGLES*>(resolved);
    const GLEnumTablesGLES& tables = m_Dispatch.GetEnumTables();
    uint32_t row = sourceGLES->formatRow;
    // The back buffer's storage is the shell's: the copy takes the default render-texture format.
    if (source->backBuffer != 0 || row == 0 || row >= uint32_t(kGLFormatCount))
        row = tables.RenderTextureFormatRow(GetDefaultRTFormat(), (source->flags & 4u) != 0);
    // Row 0 and rows past the table mean no usable format. Row 3 is the last resort, so the lookup
    // below stays in range.
    if (row == 0 || row >= uint32_t(kGLFormatCount))
        row = 3;
    resolvedGLES->formatRow = row;
    resolvedGLES->format = tables.formats[row].internalFormat;
    // The texture name has to exist first: CreateSurfaceStorage makes a renderbuffer for a surface
    // without one, and CopyIntoTexture can draw only from a texture.
    EnsureSurfaceTexture(resolved);
    if (!CreateSurfaceStorage(resolved))
    {
        // The record and texture name already exist at this point, so a failed copy is released
        // like a finished one.
        ReleaseResolvedCopy(resolved);
        return nullptr;
    }
    BlitColor(source, resolved, 0, 0, source->width, source->height);
    return resolved;
}

void GfxDeviceGLES::ReleaseResolvedCopy(RenderSurfaceBase* copy)
{
    if (copy == nullptr)
        return;
    // The GL objects are found through the record, so they go before the record does.
    DeleteRenderSurface(copy);
    DeallocRenderSurface(copy);
}

// The source must be single-sampled by now, or a surface that needs no resolve. The region lands
// at the destination's origin.
void GfxDeviceGLES::CopyIntoTexture(RenderSurfaceBase* source, RenderSurfaceBase* destination, int x, int y,
                                    int width, int height)
{
    FramebufferManagerGLES* manager = GetFramebufferManager();
    const auto* srcGLES = static_cast<const RenderSurfaceGLES*>(source);
    const auto* dstGLES = static_cast<const RenderSurfaceGLES*>(destination);
    const GLEnumTablesGLES& tables = m_Dispatch.GetEnumTables();
    const uint32_t srcFlags = srcGLES->formatRow < uint32_t(kGLFormatCount) ? tables.formats[srcGLES->formatRow].flags : 0;
    const uint32_t dstFlags = dstGLES->formatRow < uint32_t(kGLFormatCount) ? tables.formats[dstGLES->formatRow].flags : 0;
    const bool srcInteger = (srcFlags & kGLFormatInteger) != 0;
    const bool dstInteger = (dstFlags & kGLFormatInteger) != 0;
    const GLuint sourceFramebuffer = manager->GetFramebuffer(ColorOnlySetup(source));
    const GLuint previousRead = m_Dispatch.GetFramebufferBinding(1);
    const GLuint previousDraw = m_Dispatch.GetFramebufferBinding(0);
    const GLuint dstTexture = GLESSurfaceTextureName(destination);
    const int64_t dstStamp = TextureWriteStamp(destination->textureID);
    RequireBarrier(dstStamp, kBarrierTextureUpdate);
    // Integer textures are kept off this route because GLSL reads them only through integer
    // samplers.
    if (GLESSurfaceTextureName(source) != 0 && !srcInteger)
    {
        // A texture is drawn into the destination's framebuffer: any colour format converts on the way.
        const GLuint target = manager->GetFramebuffer(ColorOnlySetup(destination));
        m_Dispatch.BindFramebuffer(0, target);
        // The read binding is moved as well, so this route restores both.
        m_Dispatch.BindFramebuffer(1, target);
        manager->GetBlitter(*this).BlitRect(*this, source->width, source->height, RectInt{x, y, width, height},
                                            RectInt{0, 0, width, height}, source->textureID);
        m_Dispatch.BindFramebuffer(0, previousDraw);
        m_Dispatch.BindFramebuffer(1, previousRead);
        return;
    }
    // glCopyTexSubImage2D and glReadPixels both take their pixels from the read framebuffer, and
    // the former writes to the texture bound to the active unit.
    m_Dispatch.BindFramebuffer(1, sourceFramebuffer);
    BindTextureWithSampler(dstTexture, kTexDim2D, 0, 4);
    const FormatChannelClasses from = GetFormatChannelClasses(tables, srcGLES->formatRow);
    const FormatChannelClasses to = GetFormatChannelClasses(tables, dstGLES->formatRow);
    const int level = m_Dispatch.GetLevel();
    const bool desktop = level >= 6 && level <= 13;
    const uint32_t floats = kGLFormatFloat | kGLFormatHalf;
    // Equal rows can always be copied. Otherwise both sides must be integer or both not, and
    // outside the desktop levels neither may be float and the source must cover the destination's
    // channels. The sums above zero rule out depth formats, which would pass the coverage test
    // with 0 >= 0.
    const bool copyable =
        srcGLES->formatRow == dstGLES->formatRow ||
        (srcInteger == dstInteger &&
         (desktop || ((srcFlags & floats) == 0 && (dstFlags & floats) == 0 && from.known && to.known &&
                      from.colors + int(from.alpha) > 0 && to.colors + int(to.alpha) > 0 &&
                      from.colors >= to.colors && from.alpha >= to.alpha)));
    // Tried in order: the GL copy, a blit when both sides agree on integer, then a read-back for
    // row 3 only. Any other destination row logs an error and stays unchanged.
    if (copyable)
        m_Dispatch.gl.glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, width, height);
    else if (m_Dispatch.GetCaps().gles.hasFramebufferBlit && srcInteger == dstInteger)
        BlitColor(source, destination, x, y, width, height);
    else if (dstGLES->formatRow == 3)
    {
        RequireBarrier(dstStamp, kBarrierPixelBuffer);
        // Four bytes per pixel, so 64x32 takes 8192. Each factor is widened first so that the
        // product is not computed in int.
        std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
        m_Dispatch.gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
        m_Dispatch.gl.glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        // 4 is GL's default pack alignment, put back for later read-backs.
        m_Dispatch.gl.glPixelStorei(GL_PACK_ALIGNMENT, 4);
        m_Dispatch.TexSubImage(dstTexture, kTexDim2D, 3, 0, 0, 0, 0, width, height, 1, pixels.size(), pixels.data());
    }
    else
        LogMessageAt(FormatString("Unsupported render texture format :%d", int(dstGLES->formatRow)), __LINE__,
                     kLogModeError);
    // Only the read binding changed on these routes, since BlitColor restores its own, so the draw
    // binding needs no restoring.
    m_Dispatch.BindFramebuffer(1, previousRead);
}
