/*
 * Passes the engine's device questions on to the shell and the shell's input reports on to the
 * input manager. Text answers are copied into strings the caller owns. The input manager is looked
 * up on every call, so input that arrives while there is none is dropped.
 */
#include "Runtime/ShellGlue/DeviceQueries.h"

#include "Platform/Shell/DeviceIdentity.h"
#include "Platform/Shell/ProcessorCount.h"
#include "Platform/Shell/ShellPaths.h"
#include "Runtime/Player/Input/InputManager.h"

namespace
{
// Turns a null answer into an empty string, because building a std::string from a null pointer is
// undefined.
std::string Text(const char* text)
{
    return text != nullptr ? std::string(text) : std::string();
}
} // namespace

int GetCPUCount()
{
    return GetProcessorCount();
}

std::string GetDeviceModel()
{
    return Text(QuarnGetDeviceModel());
}

std::string GetDeviceIdentifier()
{
    return Text(QuarnGetVendorIdentifier());
}

std::string GetDeviceName()
{
    return Text(QuarnGetDeviceName());
}

std::string GetSystemName()
{
    return Text(QuarnGetSystemName());
}

std::string GetSystemVersion()
{
    return Text(QuarnGetSystemVersion());
}

std::string GetDocumentsPath()
{
    return Text(QuarnGetDocumentsPath());
}

// Handed on as the shell's own pointer, not copied like the texts above.
const char* const* GetSystemFontFallbacks()
{
    return QuarnGetSystemFontFallbacks();
}

bool IsMousePresent()
{
    return false;
}

void QuarnSetJoystickPosition(int32_t row, int32_t axis, float value)
{
    if (InputManager* input = GetInputManager())
        input->SetJoystickPosition(row, axis, value);
}

void QuarnSetKeyState(int32_t code, bool down)
{
    if (InputManager* input = GetInputManager())
        input->SetKeyState(code, down);
}

int32_t QuarnKeyCodeFromName(const char* name)
{
    return name != nullptr ? KeyNameToKeyCode(name) : 0;
}
