// The engine records of the shell's buffers: made from GL names, unbacked placeholders, their destruction,
// the framebuffer a pair renders through, framebuffer binds through the GL state cache and the deletion of the
// shell's GL objects. Main thread, with the context that owns the names current. Every entry answers null (or
// false) or does nothing without a GL device.
#pragma once

#include "Runtime/Gfx/Core/Device/RenderSurface.h"

/// Initialises or updates `record` (null: a new one) from a texture name (kept under a texture ID) or a
/// renderbuffer name, the GL format and the description.
RenderSurfaceBase* QuarnUpdateRenderSurfaceGLES(RenderSurfaceBase* record, bool isColor, unsigned texture,
                                                unsigned renderbuffer, unsigned format, const RenderBufferDesc& desc);
/// Null record: a new unbacked one. Existing: the texture kept under its ID is deleted on the real device,
/// then the record becomes unbacked (description size, sample count 1, the colour flag, the desc flag).
RenderSurfaceBase* QuarnUpdateDummySurface(RenderSurfaceBase* record, bool isColor, const RenderBufferDesc& desc);
/// Frees the record through the graphics device; null is ignored.
void QuarnDestroyRenderSurface(RenderSurfaceBase* record);
/// The pair renders through the existing framebuffer.
void QuarnRegisterFramebufferGLES(RenderSurfaceBase* color, RenderSurfaceBase* depth, unsigned framebuffer);
/// Binds for drawing (kind 0) or reading (1) through the state cache; other kinds are refused (logged).
void QuarnBindGLESFramebuffer(int kind, unsigned framebuffer);
/// Deletes the shell's GL texture, renderbuffer or framebuffer through the device, so that none of its caches
/// keeps the name for an object GL later gives it to. False (nothing deleted) without a GL device.
bool QuarnDeleteGLESTexture(unsigned texture);
bool QuarnDeleteGLESRenderbuffer(unsigned renderbuffer);
bool QuarnDeleteGLESFramebuffer(unsigned framebuffer);
