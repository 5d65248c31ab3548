/*
 * Clears render targets, draws the quad used for blits and binds target surfaces.
 * ClearRenderTargetArea uses the device's own clear when the viewport covers the whole target, and
 * otherwise ClearWithQuad, which draws a quad confined to the viewport. ClearWithQuad puts back
 * the matrices and wireframe state it changes, whereas DrawBlitQuad relies on the matrices its
 * caller has set.
 */
#include "Runtime/Camera/Rendering/RenderTargetUtilities.h"

#include "Runtime/Camera/Rendering/RenderStateHelpers.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Device/RenderSurface.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Rendering/Pass.h"
#include "Runtime/Shaders/Rendering/RuntimeShader.h"
#include "Runtime/Shaders/Rendering/SubShader.h"
#include "Runtime/Shaders/Core/Properties/ShaderPassContext.h"

namespace
{
// One pass for each combination of the three low clear-flag bits.
constexpr int kClearShaderPassCount = 8;
}

void ClearRenderTargetArea(uint32_t clearFlags, const float color[4], float depth, int stencil,
                           ShaderPassContext& context)
{
    GfxDevice& device = GetGfxDevice();
    const RectInt viewport = device.GetViewport();
    if (viewport.x == 0 && viewport.y == 0 && viewport.width == device.GetCurrentTargetWidth() &&
        viewport.height == device.GetCurrentTargetHeight())
    {
        device.Clear(clearFlags, color, depth, stencil);
        return;
    }
    ClearWithQuad(clearFlags, color, context);
}

void ClearWithQuad(uint32_t clearFlags, const float color[4], ShaderPassContext& context)
{
    Shader* shader = GetClearShader();
    Lumenkit::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    const Lumenkit::SubShader* sub = runtime != nullptr ? runtime->GetActiveSubShader() : nullptr;
    // Without a clear shader of the expected layout nothing is drawn, and the pass index below
    // stays in range.
    if (sub == nullptr || sub->GetPassCount() != kClearShaderPassCount)
        return;
    // The flags select the pass directly: flags of 5 use pass 5, and bits above the lowest three
    // are dropped.
    Lumenkit::Pass* pass = sub->GetPass(int(clearFlags & 7));
    const VertexChannelMap* channels = pass->ApplyPass(0, nullptr, context, shader);

    GfxDevice& device = GetGfxDevice();
    const bool wireframe = device.GetWireframe();
    // In wireframe mode only the quad's edges would be drawn.
    device.SetWireframe(false);
    {
        // The enclosing block ends this object right after the quad, which restores the caller's
        // matrices.
        SavedDeviceMatrices saved(device);
        SetupFullscreenOrthoMatrices(0, device, -1.0f, 100.0f);
        device.ImmediateBegin(kPrimitiveQuads, channels);
        device.ImmediateColor(color[0], color[1], color[2], color[3]);
        // A z of -100 matches the projection's far value of 100, placing the quad on the far
        // plane.
        device.ImmediateVertex(0.0f, 0.0f, -100.0f);
        device.ImmediateVertex(0.0f, 1.0f, -100.0f);
        device.ImmediateVertex(1.0f, 1.0f, -100.0f);
        device.ImmediateVertex(1.0f, 0.0f, -100.0f);
        device.ImmediateEnd();
    }
    device.SetWireframe(wireframe);
}

void DrawBlitQuad(GfxDevice& device, const VertexChannelMap* channels, bool flip, float uScale, float vScale)
{
    // Flipping swaps the v of the bottom and top edges: with a vScale of 0.5 the bottom gets 0.5
    // and the top 0.
    const float t0 = flip ? vScale : 0.0f;
    const float t1 = flip ? 0.0f : vScale;
    device.ImmediateBegin(kPrimitiveQuads, channels);
    device.ImmediateColor(1.0f, 1.0f, 1.0f, 1.0f);
    // Each texture coordinate applies to the vertex that follows it, so the pairs must stay in
    // this order.
    device.ImmediateTexCoordAll(0.0f, t0, 0.0f);
    device.ImmediateVertex(0.0f, 0.0f, 0.1f);
    device.ImmediateTexCoordAll(0.0f, t1, 0.0f);
    device.ImmediateVertex(0.0f, 1.0f, 0.1f);
    device.ImmediateTexCoordAll(uScale, t1, 0.0f);
    device.ImmediateVertex(1.0f, 1.0f, 0.1f);
    device.ImmediateTexCoordAll(uScale, t0, 0.0f);
    device.ImmediateVertex(1.0f, 0.0f, 0.1f);
    device.ImmediateEnd();
}

void SetRenderTargetsDirect(GfxDevice& device, int colorCount, RenderSurfaceBase* const* colors,
                            RenderSurfaceBase* depth, int mipLevel, int cubeFace, uint32_t flags)
{
    device.SetRenderTargets(BuildRenderTargetSetup(colorCount, colors, depth, mipLevel, cubeFace, flags));
}
