// The per-frame camera passes over the camera registry: the off-screen cameras (those with a target texture)
// first, then the on-screen cameras of a display, each culled and, when still enabled, rendered; the frame's
// preparation of every queued renderer; and the frames that render nothing.
#pragma once

/// Culls and renders every off-screen camera in list order; changes requested meanwhile apply after it.
void RenderOffscreenCameras();
/// The same for the on-screen cameras of `display` (only display 0 renders), each followed by the renderer
/// scene's pending erasures.
void RenderCameras(int display);
/// Refreshes the dirty bounds; the cameras' intermediate renderers are cleared.
void SkipFrameRendering();
/// Lets a registered particle module finish its update jobs, then merges the deferred renderer updates and
/// works off the update list.
void PrepareRenderersForFrame();
