/*
 * Holds the input state the shell reports and answers the scripts' queries from it. Touches are
 * replaced as a set and read by index, while joystick names come from an installed function table
 * or, without a usable one, from a stored list. Only the acceleration sample is guarded by the
 * input lock; the other state relies on being used from one thread.
 */
#include "Runtime/ShellGlue/Services/InputSources.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace
{
struct InputSourceState
{
    // Entries from touchCount on may be left over from an earlier frame, so readers must check the
    // count first.
    TouchRecord touches[kMaxPublishedTouches] = {};
    size_t touchCount = 0;
    std::vector<std::string> controllers;
    float acceleration[3] = {};
    bool multiTouch = false;
    bool gyroEnabled = false;
};

InputSourceState& Sources()
{
    static InputSourceState* s_State = new InputSourceState();
    return *s_State;
}
} // namespace

void PublishTouches(const TouchRecord* touches, size_t count)
{
    InputSourceState& state = Sources();
    // The count is limited before the copy, so of 200 touches the first 128 are kept; a null array
    // counts as none.
    state.touchCount = touches != nullptr ? std::min(count, kMaxPublishedTouches) : 0;
    if (state.touchCount != 0)
        std::memcpy(state.touches, touches, state.touchCount * sizeof(TouchRecord));
}

int32_t GetTouchCount()
{
    return int32_t(Sources().touchCount);
}

bool GetTouchRecord(int32_t index, TouchRecord* destination)
{
    const InputSourceState& state = Sources();
    // On false the destination keeps its old contents.
    if (destination == nullptr || index < 0 || size_t(index) >= state.touchCount)
        return false;
    *destination = state.touches[index];
    return true;
}

void SetConnectedControllers(const std::vector<std::string>& names)
{
    Sources().controllers = names;
}

namespace
{
const JoystickServices* gJoystickServices = nullptr;
}

void SetJoystickServices(const JoystickServices* services)
{
    // Only the pointer is stored, so the table must stay alive until it is replaced or cleared.
    gJoystickServices = services;
}

void PollJoysticks()
{
    if (gJoystickServices != nullptr && gJoystickServices->update != nullptr)
        gJoystickServices->update();
}

void GetJoystickNames(std::vector<std::string>& names)
{
    names.clear();
    // Both functions are needed to list the pads; if either is missing, the stored names answer
    // instead.
    if (gJoystickServices == nullptr || gJoystickServices->count == nullptr || gJoystickServices->name == nullptr)
    {
        for (const std::string& name : Sources().controllers)
            names.push_back(name.substr(0, 127));
        return;
    }
    const int32_t count = gJoystickServices->count();
    for (int32_t index = 0; index < count; ++index)
    {
        // The last byte stays zero, so a name is at most 127 bytes however the module writes it.
        char buffer[128] = {};
        gJoystickServices->name(index, buffer, 127);
        names.emplace_back(buffer, strnlen(buffer, 127));
    }
}

// Being recursive, the lock may already be held by a caller of the two acceleration functions
// below. It is never destroyed, so a sensor thread can still take it during exit.
std::recursive_mutex& GetInputLock()
{
    static std::recursive_mutex* s_Lock = new std::recursive_mutex();
    return *s_Lock;
}

void GetLastAcceleration(float out[3])
{
    std::lock_guard<std::recursive_mutex> lock(GetInputLock());
    // The size comes from the stored array, because the parameter is really a pointer and its
    // sizeof would be that of a pointer.
    std::memcpy(out, Sources().acceleration, sizeof(Sources().acceleration));
}

void SetLastAcceleration(const float sample[3])
{
    std::lock_guard<std::recursive_mutex> lock(GetInputLock());
    std::memcpy(Sources().acceleration, sample, sizeof(Sources().acceleration));
}

bool IsMultiTouchEnabled()
{
    return Sources().multiTouch;
}

void SetMultiTouchEnabled(bool enabled)
{
    Sources().multiTouch = enabled;
}

int32_t GetMainGyroIndex()
{
    return 0;
}

void SetGyroEnabled(int32_t index, bool enabled)
{
    // Other indices are dropped without notice, and IsGyroEnabled(1) is false even while gyroscope
    // 0 is on.
    if (index == GetMainGyroIndex())
        Sources().gyroEnabled = enabled;
}

bool IsGyroEnabled(int32_t index)
{
    return index == GetMainGyroIndex() && Sources().gyroEnabled;
}
