#include "Runtime/ShellGlue/Services/InputSources.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace
{
struct InputSourceState
{
    TouchRecord touches[kMaxPublishedTouches] = {};
    size_t touchCount = 0;
    std::vector<std::string> controllers;
    float acceleration[3] = {};
    bool multiTouch = false;
    bool gyroEnabled = false;
};

InputSourceState& State()
{
    static InputSourceState* s_State = new InputSourceState();
    return *s_State;
}
} // namespace

void PublishTouches(const TouchRecord* touches, size_t count)
{
    InputSourceState& state = State();
    state.touchCount = touches != nullptr ? std::min(count, kMaxPublishedTouches) : 0;
    if (state.touchCount != 0)
        std::memcpy(state.touches, touches, state.touchCount * sizeof(TouchRecord));
}

int32_t GetTouchCount()
{
    return int32_t(State().touchCount);
}

bool GetTouchRecord(int32_t index, TouchRecord* destination)
{
    const InputSourceState& state = State();
    if (destination == nullptr || index < 0 || size_t(index) >= state.touchCount)
        return false;
    *destination = state.touches[index];
    return true;
}

void SetConnectedControllers(const std::vector<std::string>& names)
{
    State().controllers = names;
}

namespace
{
const JoystickServices* gJoystickServices = nullptr;
}

void SetJoystickServices(const JoystickServices* services)
{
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
    if (gJoystickServices == nullptr || gJoystickServices->count == nullptr || gJoystickServices->name == nullptr)
    {
        for (const std::string& name : State().controllers)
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

std::recursive_mutex& GetInputLock()
{
    static std::recursive_mutex* s_Lock = new std::recursive_mutex();
    return *s_Lock;
}

void GetLastAcceleration(float out[3])
{
    std::lock_guard<std::recursive_mutex> lock(GetInputLock());
    std::memcpy(out, State().acceleration, sizeof(State().acceleration));
}

void SetLastAcceleration(const float sample[3])
{
    std::lock_guard<std::recursive_mutex> lock(GetInputLock());
    std::memcpy(State().acceleration, sample, sizeof(State().acceleration));
}

bool IsMultiTouchEnabled()
{
    return State().multiTouch;
}

void SetMultiTouchEnabled(bool enabled)
{
    State().multiTouch = enabled;
}

int32_t GetMainGyroIndex()
{
    return 0;
}

void SetGyroEnabled(int32_t index, bool enabled)
{
    if (index == GetMainGyroIndex())
        State().gyroEnabled = enabled;
}

bool IsGyroEnabled(int32_t index)
{
    return index == GetMainGyroIndex() && State().gyroEnabled;
}
