// The process-wide device pointers: the global device every renderer uses, the render-thread device and its
// owner thread, the threading mode, and the callback lists of device events other subsystems register into.
#pragma once

#include "Runtime/Core/Callbacks/FixedCallbackList.h"

class GfxDevice;

/// The global device. Before one is set it logs an error and answers a process-wide null device, so a
/// caller that did not check IsGfxDeviceCreated gets no-ops instead of a crash.
GfxDevice& GetGfxDevice();
GfxDevice& GetGfxDeviceUnchecked();
bool IsGfxDeviceCreated();
/// Makes `device` global (null clears it); the caller keeps ownership.
void SetGfxDevice(GfxDevice* device);

/// The registered render-thread device, else the global device.
GfxDevice& GetRealGfxDevice();
GfxDevice& GetRealGfxDeviceUnchecked();
/// Registers the render-thread device and records the calling thread as its owner.
void SetRealGfxDevice(GfxDevice* device);
void SetRealGfxDeviceThreadOwnership();
/// Destroys the registered render-thread device (label GfxDevice) and clears the registration.
void DestroyRealGfxDevice();
/// True when no render-thread device is registered, otherwise only on its owner thread.
bool IsRealGfxDeviceThreadOwner();

/// Device threading: 0 none or failed, 1 threaded client, 2 client without a render thread.
void SetGfxThreadingMode(int mode);
int GetGfxThreadingMode();

/// Destroys a device made with QUARN_NEW under label GfxDevice, clearing the global pointer when it was global.
/// Destroying the global or the render-thread device first runs the resource invalidation while it is still
/// current, so that what holds its buffers gives them back to it.
void DestroyGfxDevice(GfxDevice* device);

/// Callback lists for device events: two whose registrants (text rendering, GUI) give them their meaning, and
/// the resource invalidation, on which components register the release of their device resources (they
/// make them again when next needed).
struct GfxDeviceEventCallbacks
{
    FixedCallbackList<> lists[2];
    FixedCallbackList<> resourcesInvalidated;
};
GfxDeviceEventCallbacks& GetGfxDeviceEventCallbacks();
/// Runs the resource invalidation list (the device's resources are lost or about to go).
void InvalidateGfxResources();
