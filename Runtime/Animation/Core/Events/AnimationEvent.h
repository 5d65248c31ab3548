// Animation events: a clip time, a script method name and its argument; which events a playback window selects,
// and the delivery hook that the scripting layer installs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Objects/Registry/PPtr.h"

class Object;
class Unit;
struct AnimatorStateInfo;
struct AnimatorClipInfo;
class AnimationState;

struct AnimationEvent
{
    static const char* GetTypeString() { return "AnimationEvent"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(time, "time");
        transfer.Transfer(functionName, "functionName");
        transfer.Align();
        transfer.Transfer(data, "data");
        transfer.Align();
        transfer.Transfer(objectReferenceParameter, "objectReferenceParameter");
        transfer.Transfer(floatParameter, "floatParameter");
        transfer.Transfer(intParameter, "intParameter");
        transfer.Transfer(messageOptions, "messageOptions");
    }

    float time = 0;
    std::string functionName;
    std::string data;
    PPtr<Object> objectReferenceParameter;
    float floatParameter = 0;
    int32_t intParameter = 0;
    int32_t messageOptions = 0;
    // Set for one delivery only; not stored.
    AnimationState* stateSender = nullptr;
    AnimatorStateInfo* stateInfo = nullptr;
    AnimatorClipInfo* clipInfo = nullptr;
};

/// Delivers one event to the game object of `component`; false when that game object is inactive.
using FireAnimationEventFunction = bool (*)(AnimationEvent& event, Object& component, AnimationState* stateSender,
                                            AnimatorStateInfo* stateInfo, AnimatorClipInfo* clipInfo);
/// Installs the delivery (the scripting layer does); null removes it. Without one, events go nowhere.
void SetFireAnimationEventFunction(FireAnimationEventFunction function);
FireAnimationEventFunction GetFireAnimationEventFunction();

/// Calls `fire(index)` for each event of `events` (ascending time) that the window `from` → `to` selects:
/// forward (from, to], wrapped forward beyond `from` then before `to`, backward [to, from), wrapped backward
/// before `from` then beyond `to`. The list may change inside `fire`: every step rereads its size.
template <class Fire>
void WalkAnimationEventWindow(const std::vector<AnimationEvent>& events, bool reverse, float from, float to, Fire&& fire)
{
    if (from == to || events.empty())
        return;
    const size_t count = events.size();
    // The count taken at the start bounds the walk, and so does the list as it is now.
    auto inRange = [&](size_t i) { return i < count && i < events.size(); };
    if (!reverse)
    {
        if (from < to)
        {
            for (size_t i = 0; inRange(i); ++i)
            {
                const float t = events[i].time;
                if (t > to)
                    break;
                if (t > from)
                    fire(i);
            }
        }
        else
        {
            for (size_t i = 0; inRange(i); ++i)
                if (events[i].time > from)
                    fire(i);
            for (size_t i = 0; inRange(i); ++i)
                if (events[i].time < to)
                    fire(i);
        }
        return;
    }
    if (to < from)
    {
        for (size_t i = count; i-- > 0;)
        {
            if (!inRange(i))
                continue;
            const float t = events[i].time;
            if (t < to)
                break;
            if (t < from)
                fire(i);
            if (t <= to)
                break;
        }
    }
    else
    {
        for (size_t i = count; i-- > 0;)
            if (inRange(i) && events[i].time < from)
                fire(i);
        for (size_t i = count; i-- > 0;)
            if (inRange(i) && events[i].time > to)
                fire(i);
    }
}
