// Drawing operations beside the texture code: clearing the current target or the part of it inside the
// viewport, the full-screen quad of a blit pass and binding render surfaces directly. Main thread only.
#pragma once

#include <cstdint>

class GfxDevice;
struct RenderSurfaceBase;
struct ShaderPassContext;
class VertexChannelMap;

/// With a viewport covering the whole current target the device clears; otherwise the viewport alone is
/// cleared with a quad of the clear shader (depth and stencil then come from the clear shader's passes).
void ClearRenderTargetArea(uint32_t clearFlags, const float color[4], float depth, int stencil,
                           ShaderPassContext& context);
/// Applies pass (flags & 7) of the clear shader and draws a full-screen quad of `color`; nothing happens
/// without the clear shader or when its active sub-shader does not have 8 passes.
void ClearWithQuad(uint32_t clearFlags, const float color[4], ShaderPassContext& context);
/// A full-screen quad drawn with the pass the caller applied (`channels`: the channel map its application
/// returned, null for the default one), white, its texture coordinates scaled by (uScale, vScale) and
/// flipped vertically when asked.
void DrawBlitQuad(GfxDevice& device, const VertexChannelMap* channels, bool flip, float uScale, float vScale);
/// Binds the surfaces as they are (their one-shot load and store actions move into the setup); the viewport
/// and the projection stay as they are.
void SetRenderTargetsDirect(GfxDevice& device, int colorCount, RenderSurfaceBase* const* colors,
                            RenderSurfaceBase* depth, int mipLevel, int cubeFace, uint32_t flags);
