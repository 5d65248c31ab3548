// The plug-in interface registry: a runtime static created before the ordinary ones, holding the ordered map
// of interfaces and the graphics interface it registers when made.
#include "Runtime/Gfx/Core/Plugins/PluginInterfaceRegistry.h"

#include <map>
#include <mutex>
#include <new>

#include "Runtime/Core/Callbacks/EngineEventCallbacks.h"
#include "Runtime/Core/Containers/STLAllocator.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Statics/RuntimeStatic.h"

namespace
{
/// The renderer code plug-ins are told; nothing changes it.
int gPluginRenderer = 4;

int GetPluginRenderer()
{
    return gPluginRenderer;
}

void RegisterPluginDeviceEventCallback(PluginDeviceEventCallback callback)
{
    GetEngineEventCallbacks().pluginDeviceEvent.Register(callback);
}

void UnregisterPluginDeviceEventCallback(PluginDeviceEventCallback callback)
{
    GetEngineEventCallbacks().pluginDeviceEvent.Unregister(callback);
}

struct PluginRegistry
{
    using Map = std::map<PluginInterfaceGUID, void*, std::less<PluginInterfaceGUID>,
                         stl_allocator<std::pair<const PluginInterfaceGUID, void*>, kMemPermanent>>;
    Map interfaces;
    PluginGraphicsInterface graphics{&GetPluginRenderer, &RegisterPluginDeviceEventCallback,
                                     &UnregisterPluginDeviceEventCallback};

    PluginRegistry() { interfaces.emplace(kPluginGraphicsInterfaceGUID, &graphics); }
};

// Plug-ins may ask from the render thread while the main thread registers.
std::mutex gRegistryLock;
RuntimeStatic<PluginRegistry> gRegistry(kMemPermanent, "Graphics", "PluginInterfaceRegistry",
                                        kRuntimeStaticCreateAtStartup, -1);

void* GetInterface(PluginInterfaceGUID guid)
{
    std::lock_guard<std::mutex> lock(gRegistryLock);
    if (gRegistry.Get() == nullptr)
        return nullptr;
    const auto found = gRegistry->interfaces.find(guid);
    return found != gRegistry->interfaces.end() ? found->second : nullptr;
}

void RegisterInterface(PluginInterfaceGUID guid, void* pointer)
{
    std::lock_guard<std::mutex> lock(gRegistryLock);
    if (gRegistry.Get() == nullptr)
    {
        ErrorString("RegisterInterface: the plug-in interface registry does not exist");
        return;
    }
    try
    {
        gRegistry->interfaces.emplace(guid, pointer);
    }
    catch (const std::bad_alloc&)
    {
        ErrorString("RegisterInterface: out of memory; the interface is not registered");
    }
}

constexpr PluginInterfaces kInterfaces{&GetInterface, &RegisterInterface};
} // namespace

const PluginInterfaces& GetPluginInterfaces()
{
    return kInterfaces;
}
