// The Metal buffers of a display's surface record: the layer whose drawables are shown (a new drawable texture
// each frame), an optional off-screen target texture, an optional multisampled colour texture, the depth and
// stencil textures, the engine records that describe them, and the frame's steps from acquiring the drawable
// to handing it to the frame's command buffer.
#pragma once

struct QuarnDisplaySurfaceMTL;

/// Sets the shell's multisampling flag (always available with Metal).
void InitRenderingMTL();

/// Applies the layer settings (pixel format by sRGB, opaque black, the record's device).
void CreateSystemBuffersMTL(QuarnDisplaySurfaceMTL* surface);
void DestroySystemBuffersMTL(QuarnDisplaySurfaceMTL* surface);
/// A target texture when the target size is not the system size (or a cache is asked for); a multisampled
/// colour texture when the record has more than one sample.
void CreateTargetBuffersMTL(QuarnDisplaySurfaceMTL* surface);
void DestroyTargetBuffersMTL(QuarnDisplaySurfaceMTL* surface);
/// Depth and stencil textures of the target size, whatever disableDepthAndStencil holds.
void CreateDepthBufferMTL(QuarnDisplaySurfaceMTL* surface);
void DestroyDepthBufferMTL(QuarnDisplaySurfaceMTL* surface);
/// The engine renders into the multisampled texture (resolving into the target), else the target, else the
/// frame's drawable; with a target the shown drawable gets unbacked records of its own.
void CreateEngineSurfacesMTL(QuarnDisplaySurfaceMTL* surface);
void DestroyEngineSurfacesMTL(QuarnDisplaySurfaceMTL* surface);

/// Acquires the frame's drawable and binds the record that shows it; a drawable without a texture detaches
/// the cameras from the display's engine records.
void StartFrameMTL(QuarnDisplaySurfaceMTL* surface);
/// Lets the frame's drawable go.
void EndFrameMTL(QuarnDisplaySurfaceMTL* surface);
/// The final blit from an off-screen target into the drawable, then the render delegate's notice.
void PreparePresentMTL(QuarnDisplaySurfaceMTL* surface);
/// Hands the drawable to the frame's command buffer, which presents it when committed.
void PresentMTL(QuarnDisplaySurfaceMTL* surface);
