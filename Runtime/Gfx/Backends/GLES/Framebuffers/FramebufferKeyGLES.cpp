/*
 * Orders framebuffer keys and builds them from render-target setups. MakeFramebufferKey drops what
 * a setup does not use and the ordering skips those fields, so equal attachment sets compare
 * equal. The Uses methods let the framebuffer manager find cached entries that hold a given GL
 * name.
 */
#include "Runtime/Gfx/Backends/GLES/Framebuffers/FramebufferKeyGLES.h"

#include "Runtime/Gfx/Backends/GLES/Surfaces/RenderSurfaceGLES.h"

bool FramebufferKeyGLES::operator<(const FramebufferKeyGLES& o) const
{
    if (colorCount != o.colorCount)
        return colorCount < o.colorCount;
    // Slots from colorCount up are not compared, and the second bound keeps a larger count inside
    // the arrays.
    for (uint32_t i = 0; i < colorCount && i < uint32_t(kMaxColorSurfaces); ++i)
    {
        if (colorTexture[i] != o.colorTexture[i])
            return colorTexture[i] < o.colorTexture[i];
        if (colorRenderbuffer[i] != o.colorRenderbuffer[i])
            return colorRenderbuffer[i] < o.colorRenderbuffer[i];
    }
    if (hasDepth != o.hasDepth)
        return hasDepth < o.hasDepth;
    if (hasDepth != 0)
    {
        if (depthRenderbuffer != o.depthRenderbuffer)
            return depthRenderbuffer < o.depthRenderbuffer;
        if (depthTexture != o.depthTexture)
            return depthTexture < o.depthTexture;
        if (depthStencilRenderbuffer != o.depthStencilRenderbuffer)
            return depthStencilRenderbuffer < o.depthStencilRenderbuffer;
    }
    if (mipLevel != o.mipLevel)
        return mipLevel < o.mipLevel;
    return cubeFace < o.cubeFace;
}

bool FramebufferKeyGLES::UsesTexture(uint32_t texture) const
{
    // Zero fills the slots that have no texture, so matching it would hit unrelated keys.
    if (texture == 0)
        return false;
    for (uint32_t i = 0; i < colorCount && i < uint32_t(kMaxColorSurfaces); ++i)
        if (colorTexture[i] == texture)
            return true;
    return hasDepth != 0 && depthTexture == texture;
}

bool FramebufferKeyGLES::UsesRenderbuffer(uint32_t renderbuffer) const
{
    // DestroySurface passes both renderbuffer names of a surface, and an unused one may be 0.
    if (renderbuffer == 0)
        return false;
    for (uint32_t i = 0; i < colorCount && i < uint32_t(kMaxColorSurfaces); ++i)
        if (colorRenderbuffer[i] == renderbuffer)
            return true;
    return hasDepth != 0 && (depthRenderbuffer == renderbuffer || depthStencilRenderbuffer == renderbuffer);
}

FramebufferKeyGLES MakeFramebufferKey(const RenderTargetSetup& setup)
{
    FramebufferKeyGLES key;
    int count = setup.colorCount < 0 ? 0 : (setup.colorCount > kMaxColorSurfaces ? kMaxColorSurfaces : setup.colorCount);
    // Only a lone placeholder is dropped; with two colours the count stays 2 even if slot 0 is
    // null.
    if (count == 1 && IsPlaceholderSurface(setup.color[0]))
        count = 0;
    key.colorCount = uint32_t(count);
    for (int i = 0; i < count; ++i)
    {
        const auto* surface = static_cast<const RenderSurfaceGLES*>(setup.color[i]);
        // A null slot among several keeps zero names but still counts, so later surfaces stay in
        // their slots.
        if (surface == nullptr)
            continue;
        key.colorTexture[i] = uint32_t(surface->textureID);
        key.colorRenderbuffer[i] = surface->renderbuffer;
    }
    if (!IsPlaceholderSurface(setup.depth))
    {
        const auto* depth = static_cast<const RenderSurfaceGLES*>(setup.depth);
        key.hasDepth = 1;
        key.depthTexture = uint32_t(depth->textureID);
        key.depthRenderbuffer = depth->renderbuffer;
        key.depthStencilRenderbuffer = depth->stencilRenderbuffer;
    }
    key.mipLevel = setup.mipLevel;
    key.cubeFace = setup.cubemapFace;
    return key;
}
