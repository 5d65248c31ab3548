/*
 * Holds the process-wide device registrations and the teardown path that keeps them consistent.
 * Lookups fall back in steps, from the render-thread device to the global device to a null device
 * made on demand, so a reference can be returned even when nothing is registered. Destruction runs
 * the invalidation callbacks, drops the matching registrations and then deletes the device.
 */
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"

#include <atomic>

#include <pthread.h>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Gfx/Core/Device/NullGfxDevice.h"

namespace
{
GfxDevice* s_GfxDevice = nullptr;
GfxDevice* s_RealGfxDevice = nullptr;
// Has meaning only while s_RealGfxDevice is set; the ownership test checks that pointer first.
pthread_t s_RealGfxDeviceOwner{};
std::atomic<int> s_ThreadingMode{0};
constinit GfxDeviceEventCallbacks s_EventCallbacks{};

GfxDevice& FallbackDevice()
{
    // Built on the first failed lookup and never registered, so IsGfxDeviceCreated stays false
    // afterwards.
    static NullGfxDevice s_Fallback;
    return s_Fallback;
}
} // namespace

GfxDevice& GetGfxDevice()
{
    if (s_GfxDevice == nullptr)
    {
        ErrorString("GetGfxDevice called before a graphics device was created.");
        return FallbackDevice();
    }
    return *s_GfxDevice;
}

GfxDevice& GetGfxDeviceUnchecked()
{
    return GetGfxDevice();
}

bool IsGfxDeviceCreated()
{
    return s_GfxDevice != nullptr;
}

void SetGfxDevice(GfxDevice* device)
{
    s_GfxDevice = device;
}

GfxDevice& GetRealGfxDevice()
{
    return s_RealGfxDevice != nullptr ? *s_RealGfxDevice : GetGfxDevice();
}

GfxDevice& GetRealGfxDeviceUnchecked()
{
    return GetRealGfxDevice();
}

void SetRealGfxDevice(GfxDevice* device)
{
    s_RealGfxDevice = device;
    s_RealGfxDeviceOwner = pthread_self();
}

void SetRealGfxDeviceThreadOwnership()
{
    // Moves ownership without touching the device pointer, so it has to run on the thread that
    // takes over.
    s_RealGfxDeviceOwner = pthread_self();
}

void DestroyRealGfxDevice()
{
    // DestroyGfxDevice clears the registration after the resource invalidation.
    DestroyGfxDevice(s_RealGfxDevice);
}

bool IsRealGfxDeviceThreadOwner()
{
    if (s_RealGfxDevice == nullptr)
        return true;
    return pthread_equal(s_RealGfxDeviceOwner, pthread_self()) != 0;
}

void SetGfxThreadingMode(int mode)
{
    // Relaxed order publishes nothing but the mode: a thread that sees the new mode may not yet
    // see a new device pointer.
    s_ThreadingMode.store(mode, std::memory_order_relaxed);
}

int GetGfxThreadingMode()
{
    return s_ThreadingMode.load(std::memory_order_relaxed);
}

void DestroyGfxDevice(GfxDevice* device)
{
    if (device == nullptr)
        return;
    // One device may hold both registrations: the callbacks then still run once, and the two
    // separate tests below clear both pointers. An unregistered device is deleted without
    // callbacks.
    if (device == s_GfxDevice || device == s_RealGfxDevice)
        InvalidateGfxResources();
    if (device == s_GfxDevice)
        s_GfxDevice = nullptr;
    if (device == s_RealGfxDevice)
        s_RealGfxDevice = nullptr;
    QuarnDelete(device, kMemGfxDevice);
}

GfxDeviceEventCallbacks& GetGfxDeviceEventCallbacks()
{
    return s_EventCallbacks;
}

void InvalidateGfxResources()
{
    s_EventCallbacks.resourcesInvalidated.Invoke();
}
