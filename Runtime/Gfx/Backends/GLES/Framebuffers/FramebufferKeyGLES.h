// FramebufferKeyGLES: the attachment set of a render-target setup, by which framebuffer objects are shared:
// two setups with the same surfaces in the same order, mip level and cube face use one framebuffer object.
#pragma once

#include <cstdint>

#include "Runtime/Gfx/Core/Device/RenderSurface.h"

struct FramebufferKeyGLES
{
    uint32_t colorCount = 0;
    uint32_t colorTexture[kMaxColorSurfaces] = {};
    uint32_t colorRenderbuffer[kMaxColorSurfaces] = {};
    uint32_t depthTexture = 0;
    uint32_t depthRenderbuffer = 0;
    uint32_t depthStencilRenderbuffer = 0;
    int32_t mipLevel = 0;
    int32_t cubeFace = 0;
    uint8_t hasDepth = 0;

    /// Colour count, per slot texture and renderbuffer, the depth flag, the depth names when set, mip, face.
    bool operator<(const FramebufferKeyGLES& other) const;
    bool operator==(const FramebufferKeyGLES& other) const { return !(*this < other) && !(other < *this); }
    /// Whether a colour or depth texture of the key is `texture` (non-zero).
    bool UsesTexture(uint32_t texture) const;
    /// Whether a colour, depth or stencil renderbuffer of the key is `renderbuffer` (non-zero).
    bool UsesRenderbuffer(uint32_t renderbuffer) const;
};

/// Whether a surface is a placeholder without GL storage.
inline bool IsPlaceholderSurface(const RenderSurfaceBase* surface)
{
    return surface == nullptr || (surface->flags & kSurfaceCreateFailed) != 0;
}

/// The key of a setup: a single placeholder colour counts as no colour, an absent or placeholder depth as no
/// depth.
FramebufferKeyGLES MakeFramebufferKey(const RenderTargetSetup& setup);
