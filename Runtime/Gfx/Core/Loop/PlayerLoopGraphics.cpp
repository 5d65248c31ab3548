/*
 * Connects the player loop to the global graphics device and the temporary render texture pool by
 * filling the loop's service table with the functions below. Those that use the device look it up
 * again on each call, so it may be created or destroyed between calls. Without a device they skip
 * the device work or return a fixed answer, so the loop can run without graphics.
 */
#include "Runtime/Gfx/Core/Loop/PlayerLoopGraphics.h"

#include "Runtime/Gfx/Core/Creation/GfxDeviceCreation.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/RenderTexture/TempRenderTexturePool.h"
#include "Runtime/Player/Loop/PlayerLoopServices.h"

namespace
{
// Checks that the device exists before asking for the reference, and gives the callers a pointer
// they can test.
GfxDevice* Device()
{
    return IsGfxDeviceCreated() ? &GetGfxDevice() : nullptr;
}

void ActivateBackBuffer()
{
    // The service is optional; when it is not installed, nothing happens.
    if (const GfxDeviceCreationServices& services = GetGfxDeviceCreationServices(); services.activateBackBuffer)
        services.activateBackBuffer();
}
} // namespace

// Writes only the graphics entries listed here and leaves the other fields of the table as they
// were.
void FillPlayerLoopGraphicsServices(PlayerLoopServices& services)
{
    services.isDeviceValid = &PlayerLoopDeviceIsValid;
    services.handleInvalidDevice = &PlayerLoopHandleInvalidDevice;
    services.setAsyncUploadSettings = &PlayerLoopSetAsyncUploadSettings;
    services.releaseTempRenderTextures = &PlayerLoopReleaseTempRenderTextures;
    services.beginRenderFrame = &PlayerLoopBeginRenderFrame;
    services.getSRGBWrite = &PlayerLoopGetSRGBWrite;
    services.setSRGBWrite = &PlayerLoopSetSRGBWrite;
    services.finishRenderFrame = &PlayerLoopFinishRenderFrame;
    services.endDeviceFrame = &PlayerLoopEndDeviceFrame;
    services.presentDeviceFrame = &PlayerLoopPresentDeviceFrame;
    services.endOfFrameDeviceMaintenance = &PlayerLoopDeviceMaintenance;
}

bool PlayerLoopDeviceIsValid()
{
    GfxDevice* device = Device();
    // A missing device counts as valid, so running without graphics is not mistaken for a device
    // in an invalid state.
    return device == nullptr || device->IsValidState();
}

bool PlayerLoopHandleInvalidDevice()
{
    GfxDevice* device = Device();
    // With no device there is nothing to recover, so this reports success.
    return device == nullptr || device->HandleInvalidState();
}

void PlayerLoopSetAsyncUploadSettings(int timeSliceMs, int bufferSizeMB)
{
    if (GfxDevice* device = Device())
        device->AsyncResourceUpload(timeSliceMs, bufferSizeMB);
}

void PlayerLoopReleaseTempRenderTextures()
{
    if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
        pool->GarbageCollect(15);
}

void PlayerLoopBeginRenderFrame()
{
    // This comes before the device check, so the back buffer service is called even when there is
    // no device or a frame is already open.
    ActivateBackBuffer();
    // The IsInsideFrame test keeps a second call from starting a frame inside one that has not
    // ended.
    if (GfxDevice* device = Device(); device != nullptr && !device->IsInsideFrame())
        device->BeginFrame();
}

bool PlayerLoopGetSRGBWrite()
{
    GfxDevice* device = Device();
    return device != nullptr && device->GetSRGBWrite();
}

void PlayerLoopSetSRGBWrite(bool enable)
{
    if (GfxDevice* device = Device())
        device->SetSRGBWrite(enable);
}

void PlayerLoopFinishRenderFrame()
{
    ActivateBackBuffer();
}

void PlayerLoopEndDeviceFrame()
{
    if (GfxDevice* device = Device())
        device->EndFrame();
}

void PlayerLoopPresentDeviceFrame()
{
    if (GfxDevice* device = Device())
    {
        // Inversion is switched off before presenting, so a setting left over from rendering is
        // not in force during PresentFrame or afterwards.
        device->SetInvertProjectionMatrix(false);
        device->PresentFrame(nullptr);
    }
}

void PlayerLoopDeviceMaintenance(int frameIndex)
{
    if (GfxDevice* device = Device())
    {
        device->AdvanceDynamicVBOFrame(frameIndex);
        // Starts the counts again from here, including those added by DrawProcedural, so a frame's
        // statistics must be read before this maintenance step.
        device->ResetFrameStats();
    }
}
