// RenderSurfaceGLES: the GL device's surface record, and the records made from GL names the shell owns: a
// texture kept under a texture ID or a renderbuffer, the framebuffer that renders the pair, and unbacked
// placeholders. Every call runs on the thread that owns the GL context.
#pragma once

#include "Runtime/Gfx/Core/Device/RenderSurface.h"
#include "Runtime/Gfx/Backends/GLES/Dispatch/GLHeaders.h"

class GfxDeviceGLES;

struct RenderSurfaceGLES : RenderSurfaceBase
{
    GLuint renderbuffer;     ///< GL renderbuffer, 0 when the storage is a texture or none
    GLenum format;           ///< GL internal format
    uint32_t formatRow;      ///< row of the GL format table of storage the device made, 0 for shell storage
    GLuint stencilRenderbuffer; ///< separate stencil renderbuffer of a depth surface, 0 none
    GLuint framebuffer;      ///< framebuffer that renders this surface, 0 until one is registered or built
    uint8_t ownsFramebuffer; ///< the device built `framebuffer` and deletes it
};

/// Initialises (record null: allocates) the record from a texture name (kept under the record's texture ID,
/// a new ID when it has none) or a renderbuffer name, the GL format and the description. The sample count is
/// clamped to the device's maximum. A record whose names change loses the framebuffer the device built for
/// it. Null when `device` is null or no record could be allocated.
RenderSurfaceBase* GLESRenderSurfaceFromNames(GfxDeviceGLES* device, RenderSurfaceBase* record, bool color,
                                              GLuint texture, GLuint renderbuffer, GLenum format,
                                              const RenderBufferDesc& desc);
/// A new record of the description's width and height, sample count 1, without storage.
RenderSurfaceBase* GLESUnbackedSurface(GfxDeviceGLES* device, bool color, const RenderBufferDesc& desc);
/// Records that the pair (either may be null) renders through the existing `framebuffer`.
void GLESRegisterSurfaceFramebuffer(RenderSurfaceBase* color, RenderSurfaceBase* depth, GLuint framebuffer);
/// The GL texture name kept under `record`'s texture ID; 0 when none.
GLuint GLESSurfaceTextureName(const RenderSurfaceBase* record);
