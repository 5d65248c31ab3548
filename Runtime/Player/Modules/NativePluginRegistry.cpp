/*
 * Keeps the registered effect listers in registration order and serves them by index. The list has
 * no lock, so calls must not overlap with a registration or removal.
 */
#include "Runtime/Player/Modules/NativePluginRegistry.h"

#include <algorithm>
#include <vector>

namespace
{
std::vector<NativePluginEffectLister>& NativePlugins()
{
    static std::vector<NativePluginEffectLister> plugins;
    return plugins;
}
} // namespace

void RegisterNativePlugin(NativePluginEffectLister lister)
{
    if (lister != nullptr)
        NativePlugins().push_back(lister);
}

void UnregisterNativePlugin(NativePluginEffectLister lister)
{
    auto& plugins = NativePlugins();
    // Removes every copy of the lister, as registering twice stores it twice; later entries move
    // to lower indices.
    plugins.erase(std::remove(plugins.begin(), plugins.end(), lister), plugins.end());
}

int32_t GetNativePluginCount()
{
    return int32_t(NativePlugins().size());
}

NativePluginEffectLister GetNativePluginEffectLister(int32_t index)
{
    const auto& plugins = NativePlugins();
    return index >= 0 && size_t(index) < plugins.size() ? plugins[size_t(index)] : nullptr;
}
