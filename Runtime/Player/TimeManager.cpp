#include "Runtime/Player/TimeManager.h"

#include "Runtime/Objects/Services/EngineClocks.h"

namespace
{
EngineClocks ReadTimeManagerClocks()
{
    const TimeManager* time = GetTimeManager();
    if (time == nullptr)
        return EngineClocks{0.0, 0.0, 0.0, 0};
    return EngineClocks{time->GetFixedTime(), time->GetFrameTime(), time->GetCurTime(), time->GetFrameCount()};
}

void InitializeTimeManagerClass()
{
    InstallTimeManagerClockSource();
}

void CleanupTimeManagerClass()
{
    SetEngineClockSource(nullptr);
}
} // namespace

TimeManager* GetTimeManager()
{
    Object* manager = GetManagerBySlot(kTimeManagerSlot);
    if (manager == nullptr || manager->GetDynamicClassID() != TimeManager::kClassID)
        return nullptr;
    return static_cast<TimeManager*>(manager);
}

void InstallTimeManagerClockSource()
{
    SetEngineClockSource(&ReadTimeManagerClocks);
}

QUARN_REGISTER_CLASS(TimeManager, TimeManager, &InitializeTimeManagerClass, nullptr, &CleanupTimeManagerClass)
