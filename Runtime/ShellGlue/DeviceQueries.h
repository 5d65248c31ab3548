// The engine's device and system queries, answered by the shell, and the input forwarders the shell's
// sensors and pads call.
#pragma once

#include <cstdint>
#include <string>

int GetCPUCount();
std::string GetDeviceModel();
std::string GetDeviceIdentifier();
std::string GetDeviceName();
std::string GetSystemName();
std::string GetSystemVersion();
/// The persistent-data path.
std::string GetDocumentsPath();
const char* const* GetSystemFontFallbacks();
/// No mouse is attached on this platform.
bool IsMousePresent();

/// Stores a joystick axis value on the input manager (ignored without one).
void QuarnSetJoystickPosition(int32_t row, int32_t axis, float value);
/// Reports a key's state to the input manager (ignored without one).
void QuarnSetKeyState(int32_t code, bool down);
/// The code of a key name such as "mouse 0" or "joystick 1 button 3"; 0 for an empty or unknown name.
int32_t QuarnKeyCodeFromName(const char* name);
