// The registry through which native rendering plug-ins linked into the application find engine services by
// 128-bit identifier, and the graphics interface the device layer registers there at start-up.
#pragma once

#include <cstdint>

/// A 128-bit interface identifier; ordered by `high`, then `low`.
struct PluginInterfaceGUID
{
    uint64_t high;
    uint64_t low;
};

inline bool operator<(const PluginInterfaceGUID& a, const PluginInterfaceGUID& b)
{
    return a.high != b.high ? a.high < b.high : a.low < b.low;
}

/// The table handed to plug-ins.
struct PluginInterfaces
{
    /// The pointer registered under `guid`; null when none is.
    void* (*GetInterface)(PluginInterfaceGUID guid);
    /// Registers `pointer` under `guid` unless the GUID already has one (the first registration stays).
    void (*RegisterInterface)(PluginInterfaceGUID guid, void* pointer);
};

/// A plug-in's device-event callback: (the event code).
using PluginDeviceEventCallback = void (*)(int32_t eventType);

/// The graphics interface: the renderer code and the device-event subscriptions.
struct PluginGraphicsInterface
{
    /// The plug-in renderer code (4).
    int (*GetRenderer)();
    /// Appends the callback to the device-event list; a full list (kMaxCallback) logs an error and keeps it.
    void (*RegisterDeviceEventCallback)(PluginDeviceEventCallback callback);
    /// Removes the first entry equal to the callback; an unknown one is ignored.
    void (*UnregisterDeviceEventCallback)(PluginDeviceEventCallback callback);
};

/// The GUID the graphics interface is registered under.
inline constexpr PluginInterfaceGUID kPluginGraphicsInterfaceGUID{0x7CBA0A9CA4DDB544ull, 0x8C5AD4926EB17B11ull};

/// The registry's table. Before the runtime statics are created and after they are destroyed, lookups answer
/// null and registrations are refused with a logged error.
const PluginInterfaces& GetPluginInterfaces();
