// Time bindings: the time manager's clocks (0 while none is loaded), narrowed to float.
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Scripting/Core/NativeOfWrapper.h"
#include "Runtime/Scripting/Bindings/TimeAndInput/TimeAndInputBindings.h"

namespace
{
// Runs a reader on the time manager, or yields a zero of the reader's own return type when there
// is no manager. The dereference in the declared return type is never evaluated; it only names the
// type, so a null manager does no harm there.
template <class Read>
auto FromTimeManager(Read read) -> decltype(read(*GetTimeManager()))
{
    const TimeManager* time = GetTimeManager();
    // The empty parentheses value-initialise the result: 0.0f for the float readers, 0 for the
    // frame count.
    return time != nullptr ? read(*time) : decltype(read(*time))();
}

float get_time()
{
    // A float has 24 significant bits, so the steps widen as the clock grows: near 100000
    // neighbouring values lie 1/128 apart.
    return FromTimeManager([](const TimeManager& t) { return float(t.GetCurTime()); });
}
float get_deltaTime()
{
    return FromTimeManager([](const TimeManager& t) { return t.GetDeltaTime(); });
}
float get_unscaledTime()
{
    return FromTimeManager([](const TimeManager& t) { return float(t.GetRealtimeThisFrame()); });
}
float get_unscaledDeltaTime()
{
    return FromTimeManager([](const TimeManager& t) { return float(t.GetUnscaledDeltaTime()); });
}
float get_fixedDeltaTime()
{
    return FromTimeManager([](const TimeManager& t) { return t.GetFixedTimestep(); });
}
float get_smoothDeltaTime()
{
    // This value comes from the record GetActiveTime returns, not from an accessor of the manager
    // itself.
    return FromTimeManager([](const TimeManager& t) { return t.GetActiveTime().smoothDeltaTime; });
}
float get_timeScale()
{
    // Without a manager this reads 0, not the neutral scale 1.
    return FromTimeManager([](const TimeManager& t) { return t.GetTimeScale(); });
}
void set_timeScale(float scale)
{
    // With no manager loaded the new scale is dropped silently and is not kept for a manager
    // loaded later.
    if (TimeManager* time = GetTimeManager())
        time->SetTimeScale(scale);
}
int32_t get_frameCount()
{
    return FromTimeManager([](const TimeManager& t) { return t.GetFrameCount(); });
}
float get_realtimeSinceStartup()
{
    // Reads GetRealtime, whereas get_unscaledTime reads GetRealtimeThisFrame, so the two bindings
    // need not agree within a frame.
    return FromTimeManager([](const TimeManager& t) { return float(t.GetRealtime()); });
}
} // namespace

void RegisterTimeBindings()
{
    // The compiler does not check the name against the function, so a rename has to change both.
    RegisterBinding("QuarnEngine.Time::get_time", &get_time);
    RegisterBinding("QuarnEngine.Time::get_deltaTime", &get_deltaTime);
    RegisterBinding("QuarnEngine.Time::get_unscaledTime", &get_unscaledTime);
    RegisterBinding("QuarnEngine.Time::get_unscaledDeltaTime", &get_unscaledDeltaTime);
    RegisterBinding("QuarnEngine.Time::get_fixedDeltaTime", &get_fixedDeltaTime);
    RegisterBinding("QuarnEngine.Time::get_smoothDeltaTime", &get_smoothDeltaTime);
    RegisterBinding("QuarnEngine.Time::get_timeScale", &get_timeScale);
    RegisterBinding("QuarnEngine.Time::set_timeScale", &set_timeScale);
    RegisterBinding("QuarnEngine.Time::get_frameCount", &get_frameCount);
    RegisterBinding("QuarnEngine.Time::get_realtimeSinceStartup", &get_realtimeSinceStartup);
}
