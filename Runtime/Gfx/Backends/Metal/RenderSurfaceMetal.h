// The engine record of a Metal colour or depth buffer: the texture rendered into, the texture a multisampled
// colour resolves into, and a depth buffer's stencil. The record holds a reference to each texture.
#pragma once

#include "Runtime/Gfx/Core/Device/RenderSurface.h"

class MetalTexture;

struct RenderSurfaceMetal : RenderSurfaceBase
{
    MetalTexture* texture;        ///< null: unbacked (bound to a drawable later, or never)
    MetalTexture* resolveTexture; ///< where a multisampled colour resolves to, null without
    MetalTexture* stencilTexture; ///< depth records only
};

/// Initialises or updates `record` in place (null: a new one) from the textures (any may be null) and the
/// description; the old textures are let go after the new ones are taken.
RenderSurfaceBase* MetalUpdateRenderSurface(RenderSurfaceBase* record, bool isColor, MetalTexture* texture,
                                            MetalTexture* resolveTexture, MetalTexture* stencilTexture,
                                            const RenderBufferDesc& desc);
/// Lets the textures go and frees the record; null is ignored.
void MetalDestroyRenderSurface(RenderSurfaceBase* record);
