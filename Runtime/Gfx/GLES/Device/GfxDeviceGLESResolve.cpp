// The GL device's resolves of multisampled colour surfaces and copies of the current target into textures.
#include "Runtime/Gfx/GLES/Device/GfxDeviceGLES.h"

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Gfx/Device/TextureIdMap.h"
#include "Runtime/Gfx/GLES/Surfaces/RenderSurfaceGLES.h"

namespace
{
// Depth is not set here, so copies made through this setup concern colour alone.
RenderTargetSetup ColorOnlySetup(RenderSurfaceBase* color)
{
    RenderTargetSetup setup;
    setup.color[0] = color;
    setup.colorCount = 1;
    return setup;
}

void Warn(const char* text)
{
    LogMessageAt(text, __LINE__, kLogModeScriptingWarning);
}
} // namespace

// Copies the rectangle at x, y of the source to the origin of the destination at the same size. It
// returns false, with no binding changed, when there is no framebuffer manager or the context
// lacks glBlitFramebuffer.
bool GfxDeviceGLES::BlitColor(RenderSurfaceBase* source, RenderSurfaceBase* destination, int x, int y, int width,
                              int height)
{
    FramebufferManagerGLES* manager = GetFramebufferManager();
    if (manager == nullptr || m_Dispatch.gl.glBlitFramebuffer == nullptr)
        return false;
    const GLuint read = manager->GetFramebuffer(ColorOnlySetup(source));
    const GLuint draw = manager->GetFramebuffer(ColorOnlySetup(destination));
    // Binding point 1 is read and 0 is draw. Both are saved here and put back after the blit, so
    // that later draws still reach the caller's target.
    const GLuint previousRead = m_Dispatch.GetFramebufferBinding(1);
    const GLuint previousDraw = m_Dispatch.GetFramebufferBinding(0);
    m_Dispatch.BindFramebuffer(1, read);
    m_Dispatch.BindFramebuffer(0, draw);
    // GL takes corners, not sizes: x = 8, y = 4 with 16x16 reads from (8,4) to (24,20) and writes
    // (0,0) to (16,16). Equal sizes matter because a multisampled source cannot be scaled while it
    // is resolved.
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
    // The source must hold its samples in a renderbuffer and the destination must be a texture;
    // any other pair is warned about and left alone.
    if (GLESSurfaceTextureName(dst) == 0 || static_cast<RenderSurfaceGLES*>(src)->renderbuffer == 0)
        return Warn("RenderTexture: Resolving NULL buffers.");
    ApplyPendingTargets();
    BlitColor(src, dst, 0, 0, dst->width, dst->height);
}

// The unnamed source handle is not used: pixels come from the first colour surface of the
// manager's active setup. The region lands at the origin of level 0 of the destination.
void GfxDeviceGLES::CopyFramebufferToTexture(RenderSurfaceHandle destination, RenderSurfaceHandle, int x, int y,
                                             int width, int height)
{
    RenderSurfaceBase* dst = destination.object;
    FramebufferManagerGLES* manager = GetFramebufferManager();
    if (dst == nullptr || dst->backBuffer != 0 || manager == nullptr)
        return;
    // Pending targets are applied before the active setup is read and copied from.
    ApplyPendingTargets();
    const RenderTargetSetup& active = manager->GetSetup(FramebufferManagerGLES::kActive);
    RenderSurfaceBase* src = active.colorCount > 0 ? active.color[0] : nullptr;
    const GLuint dstTexture = GLESSurfaceTextureName(dst);
    // The region must fit the source at its offset and the destination at the origin. For a source
    // 256 wide, x = 200 with width 64 ends at 264 and is refused.
    if (src == nullptr || dstTexture == 0 || width <= 0 || height <= 0 || x < 0 || y < 0 ||
        x + width > src->width || y + height > src->height || width > dst->width || height > dst->height)
    {
        ErrorString(FormatString("CopyFramebufferToTexture: a %dx%d region at %d,%d cannot be copied.", width, height,
                                 x, y));
        return;
    }
    const auto* srcGLES = static_cast<const RenderSurfaceGLES*>(src);
    const auto* dstGLES = static_cast<const RenderSurfaceGLES*>(dst);
    RenderSurfaceBase* readFrom = src;
    RenderSurfaceBase* resolved = nullptr;
    // glCopyTexSubImage2D cannot read a multisampled framebuffer, so such a source is resolved
    // first.
    if (src->samples > 1)
    {
        // The whole target into a texture of its format: one resolve straight into the texture.
        if (x == 0 && y == 0 && width == src->width && height == src->height && srcGLES->formatRow == dstGLES->formatRow)
        {
            BlitColor(src, dst, 0, 0, width, height);
            return;
        }
        // Any other region is resolved into a temporary surface first and copied from there.
        resolved = AllocRenderSurface(true);
        if (resolved == nullptr)
            return;
        // The temporary surface matches the source in size and format but has one sample. These
        // fields are filled in before its texture and storage are made.
        resolved->textureID = NextTextureID();
        resolved->width = src->width;
        resolved->height = src->height;
        resolved->depth = 1;
        resolved->samples = 1;
        resolved->dim = kTexDim2D;
        auto* resolvedGLES = static_cast<RenderSurfaceGLES*>(resolved);
        resolvedGLES->formatRow = srcGLES->formatRow;
        resolvedGLES->format = srcGLES->format;
        EnsureSurfaceTexture(resolved);
        if (!CreateSurfaceStorage(resolved))
        {
            // Teardown reads the surface's record, so it has to run before the record itself is
            // given back. The same order holds at the end of the method.
            DeleteRenderSurface(resolved);
            DeallocRenderSurface(resolved);
            return;
        }
        // The whole surface is resolved, not just the region, so x and y stay valid for the copy
        // below.
        BlitColor(src, resolved, 0, 0, src->width, src->height);
        readFrom = resolved;
    }
    const GLuint previousRead = m_Dispatch.GetFramebufferBinding(1);
    m_Dispatch.BindFramebuffer(1, manager->GetFramebuffer(ColorOnlySetup(readFrom)));
    // The copy writes to the texture bound on the active unit, so the destination must be bound
    // before it.
    BindTextureWithSampler(dstTexture, kTexDim2D, 0, 4);
    m_Dispatch.gl.glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, width, height);
    m_Dispatch.BindFramebuffer(1, previousRead);
    if (resolved != nullptr)
    {
        DeleteRenderSurface(resolved);
        DeallocRenderSurface(resolved);
    }
}
