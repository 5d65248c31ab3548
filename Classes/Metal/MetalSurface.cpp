// Metal surface buffers and frame steps.
#include "Classes/Metal/MetalSurface.h"

#include "Classes/Display/DisplaySurface.h"
#include "Classes/Display/SurfaceFlags.h"
#include "Classes/Support/ShellAssertions.h"
#include "Platform/Metal/MetalObjects.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Gfx/Backends/Metal/MetalFrame.h"
#include "Runtime/Gfx/Backends/Metal/RenderSurfaceMetal.h"
#include "Runtime/ShellGlue/Displays/DisplayGlue.h"

// Render delegate of the application controller.
void QuarnNotifyFrameResolved();

namespace
{
// Describes what the engine renders into, sample count included, while SystemDesc describes the
// single-sampled image that is shown.
RenderBufferDesc TargetDesc(const QuarnDisplaySurfaceMTL* surface)
{
    return RenderBufferDesc{int32_t(surface->targetWidth), int32_t(surface->targetHeight), 1, surface->msaaSamples, 1};
}

RenderBufferDesc SystemDesc(const QuarnDisplaySurfaceMTL* surface)
{
    return RenderBufferDesc{int32_t(surface->systemWidth), int32_t(surface->systemHeight), 1, 1, 1};
}

// The layer and the colour textures both take their format from here. After a change of `srgb`,
// the system and the target buffers both have to be made again to agree.
uint32_t ColorFormat(const QuarnDisplaySurfaceMTL* surface)
{
    return surface->srgb != 0 ? kMetalPixelFormatBGRA8Unorm_sRGB : kMetalPixelFormatBGRA8Unorm;
}

/// A texture of the record's device; null, logged, when the device cannot make it.
MetalTexture* NewTexture(const QuarnDisplaySurfaceMTL* surface, const MetalTextureDescriptor& desc, const char* what)
{
    // A missing device ends in the same logged null as a failed creation. Callers store the null
    // and go on, so they must check it before using the texture.
    MetalTexture* texture = surface->device != nullptr ? surface->device->NewTexture(desc) : nullptr;
    if (texture == nullptr)
        ErrorString(FormatString("Metal %s texture of %d x %d (%d samples) could not be made.", what, desc.width,
                                 desc.height, desc.sampleCount));
    return texture;
}

// Always of the target's size. A count of 4 gives a multisample texture with 4 samples; 1 or less
// gives a plain 2D texture with 1.
MetalTextureDescriptor ColorDesc(const QuarnDisplaySurfaceMTL* surface, int samples)
{
    MetalTextureDescriptor desc;
    desc.textureType = samples > 1 ? kMetalTextureType2DMultisample : kMetalTextureType2D;
    desc.pixelFormat = ColorFormat(surface);
    desc.width = int(surface->targetWidth);
    desc.height = int(surface->targetHeight);
    desc.sampleCount = samples > 1 ? samples : 1;
    return desc;
}

MetalTexture* NewDepthTexture(const QuarnDisplaySurfaceMTL* surface, uint32_t format, const char* what)
{
    MetalTextureDescriptor desc =
        MetalTextureDescriptor::Texture2D(format, int(surface->targetWidth), int(surface->targetHeight), false);
    // Metal wants all attachments of a render pass to have the same sample count, so depth and
    // stencil follow the multisampled colour texture.
    if (surface->msaaSamples > 1)
    {
        desc.textureType = kMetalTextureType2DMultisample;
        desc.sampleCount = surface->msaaSamples;
    }
    return NewTexture(surface, desc, what);
}

// Takes the field itself by reference and nulls it, so the surface keeps no address of a texture
// it has let go. CreateEngineSurfacesMTL chooses by these nulls.
void ReleaseTexture(MetalTexture*& texture)
{
    MetalRelease(texture);
    texture = nullptr;
}

// The null left behind matters: the next MetalUpdateRenderSurface call is given this field as the
// existing record.
void DestroyRecord(RenderSurfaceBase*& record)
{
    MetalDestroyRenderSurface(record);
    record = nullptr;
}
} // namespace

void InitRenderingMTL()
{
    // Set without asking the device.
    GetShellSurfaceFlags().msaaAvailable = true;
}

void CreateSystemBuffersMTL(QuarnDisplaySurfaceMTL* surface)
{
    ReleaseTexture(surface->drawableTexture);
    const uint32_t format = ColorFormat(surface);
    if (MetalLayer* layer = surface->layer)
    {
        // Presentation goes with the command buffer and not with a Core Animation transaction,
        // which suits PresentMTL.
        layer->SetPresentsWithTransaction(false);
        layer->SetDrawsAsynchronously(true);
        layer->SetBackgroundColor(0.0f, 0.0f, 0.0f, 1.0f);
        layer->SetDevice(surface->device);
        layer->SetPixelFormat(format);
        // Lets the drawable's texture be used for more than rendering, such as being read or
        // copied.
        layer->SetFramebufferOnly(false);
    }
    // Recorded even when there is no layer to configure.
    surface->colorPixelFormat = format;
}

void DestroySystemBuffersMTL(QuarnDisplaySurfaceMTL* surface)
{
    // Lets go of the texture only; the drawable itself is released by EndFrameMTL or the next
    // StartFrameMTL.
    ReleaseTexture(surface->drawableTexture);
}

void CreateTargetBuffersMTL(QuarnDisplaySurfaceMTL* surface)
{
    // Makes a repeated call release the earlier textures before the fields are overwritten.
    DestroyTargetBuffersMTL(surface);
    // A 1280 x 720 target on a 2560 x 1440 system buffer needs a texture of its own and a final
    // blit. With equal sizes and no cache request there is none, and the frame goes straight to
    // the drawable.
    const bool otherSize =
        surface->targetWidth != surface->systemWidth || surface->targetHeight != surface->systemHeight;
    // The texture cache is a video-kit feature this platform has not: a cache-backed request gets a plain texture.
    if (otherSize || surface->useTextureCache != 0)
    {
        surface->targetColorTexture = NewTexture(surface, ColorDesc(surface, 1), "target colour");
        if (surface->targetColorTexture != nullptr)
            surface->targetColorTexture->SetLabel("targetColorRT");
    }
    // Independent of the texture above: without a target texture, the multisampled one resolves
    // into the drawable, which StartFrameMTL binds.
    if (surface->msaaSamples > 1)
    {
        surface->targetAAColorTexture =
            NewTexture(surface, ColorDesc(surface, surface->msaaSamples), "multisampled colour");
        if (surface->targetAAColorTexture != nullptr)
            surface->targetAAColorTexture->SetLabel("targetAAColorRT");
    }
}

void DestroyTargetBuffersMTL(QuarnDisplaySurfaceMTL* surface)
{
    ReleaseTexture(surface->targetColorTexture);
    ReleaseTexture(surface->targetAAColorTexture);
    // The cache fields are cleared and not released, because the creation step above puts nothing
    // in them.
    surface->textureCacheTexture = nullptr;
    surface->pixelBuffer = nullptr;
    surface->textureCache = nullptr;
}

void CreateDepthBufferMTL(QuarnDisplaySurfaceMTL* surface)
{
    DestroyDepthBufferMTL(surface);
    // Depth and stencil are two separate textures, joined in one engine record by
    // CreateEngineSurfacesMTL.
    surface->depthTexture = NewDepthTexture(surface, kMetalPixelFormatDepth32Float, "depth");
    surface->stencilTexture = NewDepthTexture(surface, kMetalPixelFormatStencil8, "stencil");
}

void DestroyDepthBufferMTL(QuarnDisplaySurfaceMTL* surface)
{
    ReleaseTexture(surface->depthTexture);
    ReleaseTexture(surface->stencilTexture);
}

// Must run after the target and depth buffers are made, since the textures present decide the form
// of the records. Existing records are passed in and the result is stored back. Where the drawable
// will be the image, the record gets no texture yet; StartFrameMTL supplies it each frame.
void CreateEngineSurfacesMTL(QuarnDisplaySurfaceMTL* surface)
{
    const RenderBufferDesc target = TargetDesc(surface);
    if (surface->targetAAColorTexture != nullptr)
        surface->engineColorBuffer = MetalUpdateRenderSurface(surface->engineColorBuffer, true,
                                                              surface->targetAAColorTexture,
                                                              surface->targetColorTexture, nullptr, target);
    else if (surface->targetColorTexture != nullptr)
        surface->engineColorBuffer = MetalUpdateRenderSurface(surface->engineColorBuffer, true,
                                                              surface->targetColorTexture, nullptr, nullptr, target);
    else
        surface->engineColorBuffer =
            MetalUpdateRenderSurface(surface->engineColorBuffer, true, nullptr, nullptr, nullptr, SystemDesc(surface));
    surface->engineDepthBuffer = MetalUpdateRenderSurface(surface->engineDepthBuffer, false, surface->depthTexture,
                                                          nullptr, surface->stencilTexture, target);
    // Without a target texture the engine's own record stands for the screen, so system records
    // left from an earlier configuration are removed.
    if (surface->targetColorTexture == nullptr)
    {
        DestroyRecord(surface->systemColorBuffer);
        DestroyRecord(surface->systemDepthBuffer);
        return;
    }
    const RenderBufferDesc system = SystemDesc(surface);
    // Both are made without textures. The colour record gets the drawable's at the start of a
    // frame; the depth record stays without one.
    surface->systemColorBuffer =
        MetalUpdateRenderSurface(surface->systemColorBuffer, true, nullptr, nullptr, nullptr, system);
    surface->systemDepthBuffer =
        MetalUpdateRenderSurface(surface->systemDepthBuffer, false, nullptr, nullptr, nullptr, system);
}

void DestroyEngineSurfacesMTL(QuarnDisplaySurfaceMTL* surface)
{
    DestroyRecord(surface->engineColorBuffer);
    DestroyRecord(surface->systemColorBuffer);
    DestroyRecord(surface->engineDepthBuffer);
    DestroyRecord(surface->systemDepthBuffer);
}

void StartFrameMTL(QuarnDisplaySurfaceMTL* surface)
{
    // A frame that never reached its end lets its drawable go here.
    ReleaseTexture(surface->drawableTexture);
    MetalRelease(surface->drawable);
    // This can be null, as a Metal layer may have no drawable free; the later steps then neither
    // blit nor present.
    surface->drawable = surface->layer != nullptr ? surface->layer->NextDrawable() : nullptr;
    if (surface->drawable == nullptr)
        return;
    surface->drawableTexture = surface->drawable->GetTexture();
    if (surface->drawableTexture == nullptr)
    {
        // There is nothing to render into, so the cameras using these records are detached. The
        // drawable is kept until the frame ends.
        QuarnDetachCamerasFromSurface(surface->engineColorBuffer, surface->engineDepthBuffer);
        return;
    }
    // The texture comes from the drawable without a reference of its own; this one balances the
    // ReleaseTexture calls that end or restart the frame.
    MetalRetain(surface->drawableTexture);
    // Only records the recreation made are rebound: the engine holds their addresses.
    if (surface->targetColorTexture != nullptr)
    {
        // The engine renders into the target texture here, so only the destination of the final
        // blit changes from frame to frame.
        if (surface->systemColorBuffer != nullptr)
            MetalUpdateRenderSurface(surface->systemColorBuffer, true, surface->drawableTexture, nullptr, nullptr,
                                     SystemDesc(surface));
    }
    else if (surface->engineColorBuffer != nullptr)
    {
        MetalTexture* multisampled = surface->targetAAColorTexture;
        // With multisampling the drawable's texture is what the samples resolve into; without it,
        // the engine renders into that texture directly.
        MetalUpdateRenderSurface(surface->engineColorBuffer, true,
                                 multisampled != nullptr ? multisampled : surface->drawableTexture,
                                 multisampled != nullptr ? surface->drawableTexture : nullptr, nullptr,
                                 TargetDesc(surface));
    }
}

void EndFrameMTL(QuarnDisplaySurfaceMTL* surface)
{
    // Comes after PresentMTL, which needs the drawable: once it is null here, a present does
    // nothing.
    ReleaseTexture(surface->drawableTexture);
    MetalRelease(surface->drawable);
    surface->drawable = nullptr;
}

void PreparePresentMTL(QuarnDisplaySurfaceMTL* surface)
{
    // The engine's screen capture reads through the GL device, which cannot read Metal textures, so a Metal
    // display offers none.
    if (surface->targetColorTexture != nullptr)
    {
        // A target texture without system records means CreateEngineSurfacesMTL did not run after
        // the target was made, so the blit has no destination record.
        if (surface->systemColorBuffer == nullptr || surface->systemDepthBuffer == nullptr)
            FatalShellAssertion("surface->systemColorBuffer != 0 && surface->systemDepthBuffer != 0",
                                "Classes/Quarn/MetalHelper");
        // In a frame without a drawable the blit is left out, but the delegate below is still
        // told.
        if (surface->drawableTexture != nullptr)
            MetalBlitToSystemBuffer(surface->engineColorBuffer, surface->systemColorBuffer, surface->systemDepthBuffer);
    }
    QuarnNotifyFrameResolved();
}

void PresentMTL(QuarnDisplaySurfaceMTL* surface)
{
    if (surface->drawable == nullptr)
        return;
    // The present is added to the frame's current command buffer, so it has to happen before that
    // buffer is committed.
    MetalCommandBuffer* buffer = MetalCurrentCommandBuffer();
    if (buffer == nullptr)
    {
        // The frame is not shown, but its drawable is still released by EndFrameMTL.
        ErrorString("Metal present skipped: the frame has no command buffer.");
        return;
    }
    buffer->PresentDrawable(surface->drawable);
}
