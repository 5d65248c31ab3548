// SystemInfo bindings: the device texts of the shell.
#include "Platform/Shell/PhysicalMemory.h"
#include "Runtime/Scripting/Bindings/Application/ApplicationBindings.h"
#include "Runtime/Scripting/Core/NativeOfWrapper.h"
#include "Runtime/Scripting/Core/ScriptingStrings.h"
#include "Runtime/ShellGlue/DeviceQueries.h"
#include "Runtime/ShellGlue/Services/DeviceTexts.h"

namespace
{
/// A handheld device.
constexpr int32_t kDeviceType = 1;

// If the text arrives by value, the temporary lives until the end of the full expression, so the
// c_str() pointer stays valid while the managed string is built. The other text getters rely on
// the same rule, so don't split the pointer off into a variable of its own.
ScriptingStringPtr get_operatingSystem()
{
    return CreateScriptingString(GetOperatingSystemText().c_str());
}
ScriptingStringPtr get_processorType()
{
    return CreateScriptingString(GetProcessorTypeText().c_str());
}
// The number is passed on without scaling or caching, so its unit is the one the platform query
// uses.
int32_t get_systemMemorySize()
{
    return GetPhysicalMemoryMB();
}
ScriptingStringPtr get_deviceName()
{
    return CreateScriptingString(GetDeviceName().c_str());
}
ScriptingStringPtr get_deviceModel()
{
    return CreateScriptingString(GetDeviceModel().c_str());
}
// A fixed answer: no device query is made.
int32_t get_deviceType()
{
    return kDeviceType;
}
} // namespace

void RegisterSystemInfoBindings()
{
    RegisterBinding("QuarnEngine.SystemInfo::get_operatingSystem", &get_operatingSystem);
    RegisterBinding("QuarnEngine.SystemInfo::get_processorType", &get_processorType);
    RegisterBinding("QuarnEngine.SystemInfo::get_systemMemorySize", &get_systemMemorySize);
    RegisterBinding("QuarnEngine.SystemInfo::get_deviceName", &get_deviceName);
    RegisterBinding("QuarnEngine.SystemInfo::get_deviceModel", &get_deviceModel);
    RegisterBinding("QuarnEngine.SystemInfo::get_deviceType", &get_deviceType);
}
