// Surface records from the shell's GL names.
#include "Runtime/Gfx/Backends/GLES/Surfaces/RenderSurfaceGLES.h"

#include <algorithm>

#include "Runtime/Gfx/Core/Device/TextureIdMap.h"
#include "Runtime/Gfx/Backends/GLES/Device/GfxDeviceGLES.h"

namespace
{
// Clears the framebuffer name in either case but deletes the GL object only when the device built
// it; a registered one belongs to someone else.
void ForgetBuiltFramebuffer(GfxDeviceGLES& device, RenderSurfaceGLES& surface)
{
    if (surface.ownsFramebuffer != 0 && surface.framebuffer != 0)
        device.DeleteFramebuffer(surface.framebuffer);
    surface.framebuffer = 0;
    surface.ownsFramebuffer = 0;
}
} // namespace

// Updates a given record in place, so its texture ID survives a change of the GL texture behind
// it. When both names are given the texture wins and the renderbuffer is stored as 0.
RenderSurfaceBase* GLESRenderSurfaceFromNames(GfxDeviceGLES* device, RenderSurfaceBase* record, bool color,
                                              GLuint texture, GLuint renderbuffer, GLenum format,
                                              const RenderBufferDesc& desc)
{
    if (device == nullptr)
        return nullptr;
    if (record == nullptr)
        record = device->AllocRenderSurface(color);
    if (record == nullptr)
        return nullptr;
    auto* surface = static_cast<RenderSurfaceGLES*>(record);
    // Must be read before the registration below, because the lookup goes through the texture ID
    // and would then find the new name.
    const GLuint oldTexture = GLESSurfaceTextureName(surface);
    // A built framebuffer still has the old storage attached, so it cannot serve the new names.
    if (oldTexture != texture || surface->renderbuffer != renderbuffer)
        ForgetBuiltFramebuffer(*device, *surface);
    if (texture != 0)
    {
        if (surface->textureID == 0)
            surface->textureID = NextTextureID();
        // Runs even when the name is unchanged; an existing ID is kept and pointed at the current
        // texture.
        device->RegisterNativeTexture(surface->textureID, intptr_t(texture), kTexDim2D);
    }
    else if (surface->textureID != 0)
    {
        // The shell's texture went away: the ID must not keep its stale name.
        device->UnregisterNativeTexture(surface->textureID);
        surface->textureID = 0;
    }
    // The floor of 1 keeps the clamp range valid if the caps report 0. With a maximum of 4, a
    // request for 0 samples gives 1 and a request for 8 gives 4.
    const int maxSamples = std::max(1, device->GetDispatch().GetCaps().gles.maxSamples);
    surface->renderbuffer = texture != 0 ? 0 : renderbuffer;
    surface->format = format;
    surface->width = desc.width;
    surface->height = desc.height;
    surface->depth = 1;
    surface->samples = std::clamp(desc.samples, 1, maxSamples);
    surface->dim = kTexDim2D;
    surface->colorSurface = color ? 1 : 0;
    surface->flags = desc.flag != 0 ? kSurfaceShellStorage : 0;
    return surface;
}

// Each call allocates a new record and fills in just the base fields; no GL name is set or texture
// ID registered here.
RenderSurfaceBase* GLESUnbackedSurface(GfxDeviceGLES* device, bool color, const RenderBufferDesc& desc)
{
    if (device == nullptr)
        return nullptr;
    RenderSurfaceBase* record = device->AllocRenderSurface(color);
    if (record == nullptr)
        return nullptr;
    record->width = desc.width;
    record->height = desc.height;
    record->depth = 1;
    record->samples = 1;
    record->dim = kTexDim2D;
    record->flags = desc.flag != 0 ? kSurfaceShellStorage : 0;
    return record;
}

void GLESRegisterSurfaceFramebuffer(RenderSurfaceBase* color, RenderSurfaceBase* depth, GLuint framebuffer)
{
    for (RenderSurfaceBase* record : {color, depth})
    {
        if (record == nullptr)
            continue;
        auto* surface = static_cast<RenderSurfaceGLES*>(record);
        // A built framebuffer is deleted only when another name replaces it. If the same name is
        // registered, the object lives on and only the ownership ends.
        if (surface->ownsFramebuffer != 0 && surface->framebuffer != framebuffer)
            if (GfxDeviceGLES* device = GetRealGfxDeviceGLES())
                device->DeleteFramebuffer(surface->framebuffer);
        surface->framebuffer = framebuffer;
        // From here on the device must not delete this framebuffer, so a later change of names
        // merely drops it from the record.
        surface->ownsFramebuffer = 0;
    }
}

GLuint GLESSurfaceTextureName(const RenderSurfaceBase* record)
{
    // A record without a texture ID, such as one backed by a renderbuffer, has no texture name to
    // look up.
    if (record == nullptr || record->textureID == 0)
        return 0;
    const auto* texture = static_cast<const TextureRecordGLES*>(FindTextureRecord(record->textureID));
    return texture != nullptr ? texture->name : 0;
}
