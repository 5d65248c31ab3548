// Input bindings: keys, mouse buttons, axes and buttons of the input manager (false, 0 or nothing while
// none is loaded), touches, controllers and sensors from the shell. Indices are checked before any state is
// read.
#include <cstring>
#include <string>
#include <vector>

#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/String.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Input/KeyNames.h"
#include "Runtime/Scripting/Core/NativeOfWrapper.h"
#include "Runtime/Scripting/Bindings/TimeAndInput/TimeAndInputBindings.h"
#include "Runtime/Scripting/Core/ScriptingArrays.h"
#include "Runtime/Scripting/Core/ScriptingStrings.h"
#include "Runtime/ShellGlue/Services/InputSources.h"

namespace
{
// Answers script input queries by forwarding them to the input manager or to the shell's input
// sources. Key and mouse button queries share one path: the entry point picks a KeyEdge,
// CheckedKey or MouseButton validates the index, and KeyState asks the manager. Axes, named
// buttons, mouse position and text composition go to the manager directly, while touches,
// acceleration, controller names and the gyroscope bypass it. The manager is looked up anew on
// each call and nothing is cached here, so it may appear or go away between calls.
constexpr int32_t kLastKeyCode = kKeyCodeCount - 1;
// Mouse buttons are part of the key code range: buttons 0 to 6 are key codes 323 to 329.
constexpr int32_t kFirstMouseButtonKey = 323;
// Unsigned to match the cast in MouseButton, where one comparison covers both ends of the range.
constexpr uint32_t kMouseButtonCount = 7;

// Selects which question KeyState puts to the manager, so that one range check can serve the held,
// pressed and released variants.
enum KeyEdge
{
    kHeldOrPressed,
    kPressed,
    kReleased,
};

// Does no range check of its own; callers must pass a code they have already validated.
bool KeyState(int32_t code, KeyEdge edge)
{
    const InputManager* input = GetInputManager();
    if (input == nullptr)
        return false;
    switch (edge)
    {
    case kHeldOrPressed:
        // GetKeyDown is asked as well, so a press it reports counts even when GetKey is already
        // false.
        return input->GetKey(code) || input->GetKeyDown(code);
    case kPressed:
        return input->GetKeyDown(code);
    case kReleased:
        return input->GetKeyUp(code);
    }
    // Reached only by a value outside the enumerators.
    return false;
}

// Code 0 means no key and quietly gives false, while a negative code or one past kLastKeyCode
// raises. The check comes before the manager lookup, so a bad code raises even when no manager is
// loaded.
bool CheckedKey(int32_t code, KeyEdge edge)
{
    if (code == 0)
        return false;
    if (code < 1 || code > kLastKeyCode)
        RaiseArgumentException("Invalid KeyCode enum.");
    return KeyState(code, edge);
}

ScriptingBool MouseButton(int32_t button, KeyEdge edge)
{
    // The cast turns negative indices into huge values, so -1 becomes 4294967295 and fails the
    // same test as 7.
    if (uint32_t(button) >= kMouseButtonCount)
        RaiseArgumentException("Invalid mouse button index.");
    // Button 2, for example, is queried as key 325.
    return KeyState(kFirstMouseButtonKey + button, edge);
}

ScriptingBool GetKeyInt(int32_t code)
{
    return CheckedKey(code, kHeldOrPressed);
}
ScriptingBool GetKeyDownInt(int32_t code)
{
    return CheckedKey(code, kPressed);
}
// Here code 0 is the lookup's answer for an unknown name, so it raises, whereas GetKeyDownInt(0)
// just returns false. An unknown name therefore raises with or without a manager.
ScriptingBool GetKeyDownString(ScriptingStringPtr name)
{
    const std::string text = ScriptingStringArg{name}.ToUTF8();
    const int32_t code = KeyNameToKeyCode(text.c_str());
    if (code == 0)
        RaiseArgumentException("Input Key named: %s is unknown", text.c_str());
    return CheckedKey(code, kPressed);
}

float GetAxis(ScriptingStringPtr name)
{
    const InputManager* input = GetInputManager();
    // The temporary UTF-8 string lives until the end of the full expression, so the pointer stays
    // valid for the call. Without a manager the name is not even converted.
    return input != nullptr ? input->GetAxis(ScriptingStringArg{name}.ToUTF8().c_str()) : 0.0f;
}
float GetAxisRaw(ScriptingStringPtr name)
{
    const InputManager* input = GetInputManager();
    return input != nullptr ? input->GetAxisRaw(ScriptingStringArg{name}.ToUTF8().c_str()) : 0.0f;
}
ScriptingBool GetButton(ScriptingStringPtr name)
{
    const InputManager* input = GetInputManager();
    // The null test must stay on the left: short-circuiting keeps the call from running without a
    // manager.
    return input != nullptr && input->GetButton(ScriptingStringArg{name}.ToUTF8().c_str());
}
ScriptingBool GetButtonDown(ScriptingStringPtr name)
{
    const InputManager* input = GetInputManager();
    return input != nullptr && input->GetButtonDown(ScriptingStringArg{name}.ToUTF8().c_str());
}
ScriptingBool GetButtonUp(ScriptingStringPtr name)
{
    const InputManager* input = GetInputManager();
    return input != nullptr && input->GetButtonUp(ScriptingStringArg{name}.ToUTF8().c_str());
}

ScriptingArrayPtr GetJoystickNamesBinding()
{
    std::vector<std::string> names;
    GetJoystickNames(names);
    // Elements are string references, hence the pointer-sized element. No controllers means a
    // requested length of 0.
    ScriptingArrayPtr array =
        NewScriptingArray(tollan::GetCoreClasses().string, int32_t(sizeof(void*)), int64_t(names.size()));
    // The array test sits in the loop condition so that a null array skips the filling and is
    // returned as it is.
    for (size_t i = 0; array != nullptr && i < names.size(); ++i)
        SetScriptingArrayObjectElement(array, int64_t(i), CreateScriptingString(names[i].c_str()));
    return array;
}

ScriptingBool GetMouseButton(int32_t button)
{
    return MouseButton(button, kHeldOrPressed);
}
ScriptingBool GetMouseButtonDown(int32_t button)
{
    return MouseButton(button, kPressed);
}
ScriptingBool GetMouseButtonUp(int32_t button)
{
    return MouseButton(button, kReleased);
}

void INTERNAL_get_mousePosition(Vector3f* result)
{
    const InputManager* input = GetInputManager();
    *result = input != nullptr ? Vector3f{input->GetMousePosition()[0], input->GetMousePosition()[1], 0.0f}
                               : Vector3f{0.0f, 0.0f, 0.0f};
}
// Scrolling is read from elements 2 and 3 of the manager's delta array, not from its first two.
void INTERNAL_get_mouseScrollDelta(Vector2f* result)
{
    const InputManager* input = GetInputManager();
    *result = input != nullptr ? Vector2f{input->GetMouseDelta()[2], input->GetMouseDelta()[3]} : Vector2f{};
}
// A constant answer; no state is consulted.
ScriptingBool get_mousePresent()
{
    return false;
}
ScriptingBool get_simulateMouseWithTouches()
{
    const InputManager* input = GetInputManager();
    return input != nullptr && input->GetSimulateMouseWithTouches();
}
// Without a manager the value is dropped, not remembered for later.
void set_simulateMouseWithTouches(ScriptingBool simulate)
{
    if (InputManager* input = GetInputManager())
        input->SetSimulateMouseWithTouches(simulate != 0);
}
void INTERNAL_get_acceleration(Vector3f* result)
{
    float sample[3];
    GetLastAcceleration(sample);
    *result = Vector3f{sample[0], sample[1], sample[2]};
}

void GetTouch(int32_t index, TouchRecord* result)
{
    // With two touches, indices 0 and 1 pass while -1 and 2 raise.
    if (index < 0 || index >= GetTouchCount())
        RaiseArgumentException("Index out of bounds.");
    // An index in range whose record still cannot be fetched raises a different exception, so the
    // two failures can be told apart.
    if (!GetTouchRecord(index, result))
        RaiseQuarnException("Internal error.");
}
int32_t get_touchCount()
{
    return GetTouchCount();
}
ScriptingBool get_multiTouchEnabled()
{
    return IsMultiTouchEnabled();
}
void set_multiTouchEnabled(ScriptingBool enabled)
{
    SetMultiTouchEnabled(enabled != 0);
}
int32_t mainGyroIndex_Internal()
{
    return GetMainGyroIndex();
}
void set_imeCompositionMode(int32_t mode)
{
    if (InputManager* input = GetInputManager())
        input->SetIMECompositionMode(mode);
}
ScriptingStringPtr get_compositionString()
{
    const InputManager* input = GetInputManager();
    // Gives an empty string, not null, when no manager is loaded.
    return CreateScriptingString(input != nullptr ? input->GetCompositionString().c_str() : "");
}
void INTERNAL_set_compositionCursorPos(const Vector2f* position)
{
    // The position is read only when a manager exists.
    if (InputManager* input = GetInputManager())
        input->SetCompositionCursorPos(position->x, position->y);
}
void setEnabled_Internal(int32_t index, ScriptingBool enabled)
{
    SetGyroEnabled(index, enabled != 0);
}
} // namespace

void RegisterInputBindings()
{
    RegisterBinding("QuarnEngine.Input::GetKeyInt", &GetKeyInt);
    RegisterBinding("QuarnEngine.Input::GetKeyDownInt", &GetKeyDownInt);
    RegisterBinding("QuarnEngine.Input::GetKeyDownString", &GetKeyDownString);
    RegisterBinding("QuarnEngine.Input::GetAxis", &GetAxis);
    RegisterBinding("QuarnEngine.Input::GetAxisRaw", &GetAxisRaw);
    RegisterBinding("QuarnEngine.Input::GetButton", &GetButton);
    RegisterBinding("QuarnEngine.Input::GetButtonDown", &GetButtonDown);
    RegisterBinding("QuarnEngine.Input::GetButtonUp", &GetButtonUp);
    RegisterBinding("QuarnEngine.Input::GetJoystickNames", &GetJoystickNamesBinding);
    RegisterBinding("QuarnEngine.Input::GetMouseButton", &GetMouseButton);
    RegisterBinding("QuarnEngine.Input::GetMouseButtonDown", &GetMouseButtonDown);
    RegisterBinding("QuarnEngine.Input::GetMouseButtonUp", &GetMouseButtonUp);
    RegisterBinding("QuarnEngine.Input::INTERNAL_get_mousePosition", &INTERNAL_get_mousePosition);
    RegisterBinding("QuarnEngine.Input::INTERNAL_get_mouseScrollDelta", &INTERNAL_get_mouseScrollDelta);
    RegisterBinding("QuarnEngine.Input::get_mousePresent", &get_mousePresent);
    RegisterBinding("QuarnEngine.Input::get_simulateMouseWithTouches", &get_simulateMouseWithTouches);
    RegisterBinding("QuarnEngine.Input::set_simulateMouseWithTouches", &set_simulateMouseWithTouches);
    RegisterBinding("QuarnEngine.Input::INTERNAL_get_acceleration", &INTERNAL_get_acceleration);
    RegisterBinding("QuarnEngine.Input::GetTouch", &GetTouch);
    RegisterBinding("QuarnEngine.Input::get_touchCount", &get_touchCount);
    RegisterBinding("QuarnEngine.Input::get_multiTouchEnabled", &get_multiTouchEnabled);
    RegisterBinding("QuarnEngine.Input::set_multiTouchEnabled", &set_multiTouchEnabled);
    RegisterBinding("QuarnEngine.Input::mainGyroIndex_Internal", &mainGyroIndex_Internal);
    RegisterBinding("QuarnEngine.Input::set_imeCompositionMode", &set_imeCompositionMode);
    RegisterBinding("QuarnEngine.Input::get_compositionString", &get_compositionString);
    RegisterBinding("QuarnEngine.Input::INTERNAL_set_compositionCursorPos", &INTERNAL_set_compositionCursorPos);
    // Registered under the Gyroscope class, unlike the other entries here, which belong to Input.
    RegisterBinding("QuarnEngine.Gyroscope::setEnabled_Internal", &setEnabled_Internal);
}
