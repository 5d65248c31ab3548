// The engine's side of a frame on the main display: the back buffer it renders into, the start of the frame,
// the rendering resolution, direct target binds, the final blit from an off-screen target and the capture
// hook of the present. Main thread.
#pragma once

#include "Runtime/Gfx/Core/Device/RenderSurface.h"
#include "Runtime/ShellGlue/Screen/ScreenManagerIPhone.h"

/// Sets up (or finds) the framebuffer of the main display's engine pair, binds it, then runs the shell's
/// start of frame rendering (ShellDisplayServices).
void QuarnBeginMainDisplayFrame(RenderSurfaceBase* color, RenderSurfaceBase* depth);
/// After a main-surface recreation: the pair becomes the device's back buffer, the screen manager learns the
/// colour record's size, and the real device's render target becomes the pair.
void QuarnSetBackBufferSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth);
/// Makes the pair (colour may be null) the current target without the command stream.
void QuarnBindRenderTarget(RenderSurfaceBase* color, RenderSurfaceBase* depth);
/// The final blit: clears the system colour record to transparent black and draws `source` over it.
/// Nothing (logged) for a null record or a source without a texture.
void QuarnBlitToSystemBuffer(RenderSurfaceBase* source, RenderSurfaceBase* systemColor, RenderSurfaceBase* systemDepth);
/// Whether a screen capture waits for the next present.
bool QuarnIsCapturePending();
/// Performs the pending capture from the current read target.
void QuarnCaptureScreen();

/// What the capture code gives the present; either entry may be null (no capture is then pending).
struct ScreenCaptureHooks
{
    bool (*isPending)();
    void (*capture)();
};
void SetScreenCaptureHooks(const ScreenCaptureHooks* hooks);

/// Deletes the final-blit program and forgets the blit texture's name; the next blit makes them again. Call with the GL
/// device's context current.
void ReleaseFinalBlitter();
