// Back buffer, frame start, final blit and capture of the main display.
#include "Runtime/ShellGlue/Surfaces/FrameGlue.h"

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Device/TextureIdMap.h"
#include "Runtime/Gfx/Backends/GLES/Blit/GLESBlitter.h"
#include "Runtime/Gfx/Backends/GLES/Device/GfxDeviceGLES.h"
#include "Runtime/Gfx/Backends/GLES/Surfaces/RenderSurfaceGLES.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Runtime/ShellGlue/Screen/ScreenManagerIPhone.h"
#include "Runtime/ShellGlue/Displays/DisplayGlue.h"

namespace
{
// Borrowed, not copied: the table must outlive its installation. Null means no capture code is
// installed.
const ScreenCaptureHooks* gCaptureHooks = nullptr;
// Kept from frame to frame, so that the blit program is not made anew each time;
// ReleaseFinalBlitter empties it.
GLESBlitter gBlitter;

// A null colour record gives a setup with zero colour targets, not one target that is null, which
// allows depth-only binds.
RenderTargetSetup SetupOf(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    RenderSurfaceBase* colors[1] = {color};
    return BuildRenderTargetSetup(color != nullptr ? 1 : 0, colors, depth, 0, -1, 0);
}

// The entries that bind or draw fetch the device here, so that it works on the context current on
// the calling thread. Callers must handle null.
GfxDeviceGLES* DeviceInCurrentContext()
{
    GfxDeviceGLES* device = GetRealGfxDeviceGLES();
    if (device != nullptr)
        device->UseCurrentContext();
    return device;
}
} // namespace

// The pair is bound before the shell's start of frame runs. Without a GL device the bind is
// skipped, but the shell's part still runs.
void QuarnBeginMainDisplayFrame(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    if (GfxDeviceGLES* device = DeviceInCurrentContext())
        device->BindTargets(SetupOf(color, depth));
    QuarnStartFrameRendering();
}

void QuarnSetBackBufferSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    GfxDeviceGLES* device = DeviceInCurrentContext();
    if (device == nullptr)
        return;
    device->SetBackBufferColorDepthSurface(color, depth);
    // Without a colour record the screen manager keeps the size it had.
    if (color != nullptr)
        QuarnSetScreenSize(color->width, color->height);
    device->SetRenderTargets(SetupOf(color, depth));
}

void QuarnBindRenderTarget(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    if (GfxDeviceGLES* device = DeviceInCurrentContext())
        device->BindTargets(SetupOf(color, depth));
}

void QuarnBlitToSystemBuffer(RenderSurfaceBase* source, RenderSurfaceBase* systemColor, RenderSurfaceBase* systemDepth)
{
    GfxDeviceGLES* device = DeviceInCurrentContext();
    ScreenManager* screen = GetScreenManagerPtr();
    if (device == nullptr || screen == nullptr)
    {
        ErrorString("Final blit refused: there is no GL device or no screen manager.");
        return;
    }
    // Both refusals come before anything is changed, so a refused blit leaves the blit texture
    // record and the load actions as they were.
    const GLuint sourceTexture = GLESSurfaceTextureName(source);
    if (sourceTexture == 0 || systemColor == nullptr)
    {
        ErrorString("Final blit refused: the source has no texture or there is no system colour buffer.");
        return;
    }
    LowerResBlitTexture& blit = screen->GetLowerResBlitTexture();
    // ID 0 means none was taken yet. Once taken, the ID is reused by later blits, while the GL
    // texture behind it is registered again each time because the source may differ.
    if (blit.textureID == 0)
        blit.textureID = NextTextureID();
    // The blit texture's ID stands for the source's GL texture; the name stays the shell's.
    device->RegisterNativeTexture(blit.textureID, intptr_t(sourceTexture), kTexDim2D);
    blit.width = source->width;
    blit.height = source->height;
    // The size of one texel in texture coordinates: a width of 640 gives 0.0015625. A zero size
    // gives 0 instead of a division by zero.
    blit.texelWidth = source->width > 0 ? 1.0f / float(source->width) : 0.0f;
    blit.texelHeight = source->height > 0 ? 1.0f / float(source->height) : 0.0f;

    // The old colour is about to be cleared, so loading it would be wasted work. Depth is not
    // cleared below, so its contents must not be relied on after the blit.
    systemColor->loadAction = kSurfaceLoadDontCare;
    if (systemDepth != nullptr)
        systemDepth->loadAction = kSurfaceLoadDontCare;
    device->SetRenderTargets(SetupOf(systemColor, systemDepth));
    // The new targets have to take effect before the clear, or it would hit the target bound
    // before.
    device->ApplyPendingTargets();
    static const float kTransparentBlack[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    device->ClearWithWriteMasks(true, false, false, kTransparentBlack, 1.0f, 0);
    GLESBlitterDraw(gBlitter, *device, blit.textureID);
}

void SetScreenCaptureHooks(const ScreenCaptureHooks* hooks)
{
    gCaptureHooks = hooks;
}

bool QuarnIsCapturePending()
{
    // Tested from left to right: the table, its entry, then the call, so a missing table or a null
    // entry answers false.
    return gCaptureHooks != nullptr && gCaptureHooks->isPending != nullptr && gCaptureHooks->isPending();
}

void QuarnCaptureScreen()
{
    if (gCaptureHooks != nullptr && gCaptureHooks->capture != nullptr)
        gCaptureHooks->capture();
}

void ReleaseFinalBlitter()
{
    GfxDeviceGLES* device = GetRealGfxDeviceGLES();
    if (device == nullptr)
    {
        // With no device there is nothing to delete the GL objects through, so the record is only
        // reset.
        gBlitter = GLESBlitter{};
        return;
    }
    GLESBlitterRelease(gBlitter, *device);
    if (ScreenManager* screen = GetScreenManagerPtr())
        if (LowerResBlitTexture& blit = screen->GetLowerResBlitTexture(); blit.textureID != 0)
        {
            // Only the link between ID and GL texture is removed here. Resetting the record puts
            // the ID back to 0, which makes the next blit take a new one.
            device->UnregisterNativeTexture(blit.textureID);
            blit = LowerResBlitTexture{};
        }
}
