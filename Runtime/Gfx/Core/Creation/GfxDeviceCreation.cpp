/*
 * Brings up the graphics device at engine start and holds the table of services that libraries
 * above this layer install. InitializeGfxDevice drives the rest: it turns the shell's API choice
 * into a renderer, asks CreateRealGfxDevice for the device through the installed factory, and then
 * runs the setup steps that need one. The services must therefore be installed before
 * InitializeGfxDevice is called, or it finds no factory and returns null.
 */
#include "Runtime/Gfx/Core/Creation/GfxDeviceCreation.h"

#include <atomic>

#include "Platform/Display/GraphicsContext.h"
#include "Platform/Shell/ProcessorCount.h"
#include "Runtime/Core/Callbacks/EngineEventCallbacks.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Utilities/CommandLine.h"
#include "Runtime/Gfx/Core/Caps/GraphicsCaps.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Device/ShaderPropertyHooksGfx.h"
#include "Runtime/Gfx/Core/Device/TextureIdMap.h"

namespace
{
constexpr GfxDeviceCreationServices kNoServices{nullptr, nullptr, nullptr, nullptr};
std::atomic<const GfxDeviceCreationServices*> s_CreationServices{nullptr};

/// 0 automatic, 1 force threaded, 2 force single-threaded.
int s_ForcedThreadingMode = 0;
} // namespace

void SetGfxDeviceCreationServices(const GfxDeviceCreationServices* services)
{
    // Only the pointer is kept, so the table must outlive its use here. The release store pairs
    // with the acquire load in GetGfxDeviceCreationServices, so a reader that sees the pointer
    // also sees the filled-in entries.
    s_CreationServices.store(services, std::memory_order_release);
}

const GfxDeviceCreationServices& GetGfxDeviceCreationServices()
{
    const GfxDeviceCreationServices* services = s_CreationServices.load(std::memory_order_acquire);
    // Callers get a valid reference even with nothing installed, but every entry in it may be null
    // and has to be tested before the call.
    return services != nullptr ? *services : kNoServices;
}

GfxDeviceRenderer RendererForRenderingAPI(int api)
{
    switch (api)
    {
    case kQuarnRenderingAPIOpenGLES2:
        return kGfxRendererOpenGLES20;
    case kQuarnRenderingAPIOpenGLES3:
        return kGfxRendererOpenGLES3x;
    case kQuarnRenderingAPIMetal:
        return kGfxRendererMetal;
    default:
        return kGfxRendererNone;
    }
}

uint32_t ComputeGfxDeviceCreationFlags(uint32_t flags)
{
    s_ForcedThreadingMode = 0;
    bool threaded;
    if (s_ForcedThreadingMode == 1)
        threaded = true;
    else
        threaded = GetProcessorCount() > 1 && IsHumanControllingUs() && s_ForcedThreadingMode != 2;
    // Bits the caller passed in are kept. With flags 0x20, several processors and a human in
    // control the result is 0x20 | 0x1 | 0x4 = 0x25; on one processor it is 0x24.
    return flags | (threaded ? kGfxCreateThreaded : 0u) | kGfxCreateDirect;
}

GfxDevice* CreateRealGfxDevice(GfxDeviceRenderer renderer, int)
{
    const GfxDeviceCreationServices& services = GetGfxDeviceCreationServices();
    switch (renderer)
    {
    case kGfxRendererOpenGLES20:
    case kGfxRendererOpenGLES3x:
    case kGfxRendererOpenGLCore:
        if (services.createGfxDeviceGLES == nullptr)
        {
            ErrorString(FormatString("No OpenGL ES back end is installed for renderer %d.", int(renderer)));
            return nullptr;
        }
        return services.createGfxDeviceGLES(4);
    case kGfxRendererMetal:
        if (services.createGfxDeviceMetal == nullptr)
        {
            ErrorString("No Metal back end is installed.");
            return nullptr;
        }
        return services.createGfxDeviceMetal();
    default:
        return nullptr;
    }
}

GfxDevice* InitializeGfxDevice(uint32_t flags)
{
    // The callbacks run before the selected API is read and before anything is created, so they
    // have run even when creation then fails.
    GetEngineEventCallbacks().graphicsDeviceCreating.Invoke();

    const uint32_t creationFlags = ComputeGfxDeviceCreationFlags(flags);
    const GfxDeviceRenderer renderer = RendererForRenderingAPI(QuarnSelectedRenderingAPI());
    // The direct-creation bit is always set, so the real device is made without a client in front of it.
    GfxDevice* device = CreateRealGfxDevice(renderer, (creationFlags & kGfxCreateRealDeviceOption) != 0 ? 1 : 0);
    // Returning here leaves the global device, the caps and the texture-ID map as they were.
    if (device == nullptr)
        return nullptr;
    if ((flags & kGfxCreateNotGlobal) == 0)
        SetGfxDevice(device);

    // These steps also run for a device that kGfxCreateNotGlobal kept out of the global slot.
    FinishGraphicsCaps(GetGraphicsCaps());
    InstallGfxShaderPropertyHooks();
    InitializeTextureIdMap();
    const GfxDeviceCreationServices& services = GetGfxDeviceCreationServices();
    if (services.initializeRenderTextureMap != nullptr)
        services.initializeRenderTextureMap();
    if (services.activateBackBuffer != nullptr)
        services.activateBackBuffer();
    return device;
}
