// Engine records of the shell's Metal textures.
#include "Runtime/Gfx/Backends/Metal/RenderSurfaceMetal.h"

#include <algorithm>

#include "Platform/Metal/MetalObjects.h"

RenderSurfaceBase* MetalUpdateRenderSurface(RenderSurfaceBase* record, bool isColor, MetalTexture* texture,
                                            MetalTexture* resolveTexture, MetalTexture* stencilTexture,
                                            const RenderBufferDesc& desc)
{
    auto* surface = static_cast<RenderSurfaceMetal*>(record);
    // The empty braces null the texture pointers, so the releases below do not see garbage in a
    // new record.
    if (surface == nullptr)
        surface = new RenderSurfaceMetal{};
    // Retaining comes first because the same texture may be passed in again; releasing it first
    // could drop its last reference.
    MetalRetain(texture);
    MetalRetain(resolveTexture);
    MetalRetain(stencilTexture);
    MetalRelease(surface->texture);
    MetalRelease(surface->resolveTexture);
    MetalRelease(surface->stencilTexture);
    surface->texture = texture;
    surface->resolveTexture = resolveTexture;
    surface->stencilTexture = stencilTexture;
    surface->width = desc.width;
    surface->height = desc.height;
    surface->depth = 1;
    // A record without a texture counts as single-sampled.
    surface->samples = texture != nullptr ? std::max(1, texture->GetSampleCount()) : 1;
    surface->colorSurface = isColor ? 1 : 0;
    surface->flags = desc.flag != 0 ? kSurfaceShellStorage : 0;
    return surface;
}

// Gives back the three references taken by MetalUpdateRenderSurface, then deletes through
// RenderSurfaceMetal, the type the record was created as. The pointer is invalid afterwards.
void MetalDestroyRenderSurface(RenderSurfaceBase* record)
{
    auto* surface = static_cast<RenderSurfaceMetal*>(record);
    if (surface == nullptr)
        return;
    MetalRelease(surface->texture);
    MetalRelease(surface->resolveTexture);
    MetalRelease(surface->stencilTexture);
    delete surface;
}
