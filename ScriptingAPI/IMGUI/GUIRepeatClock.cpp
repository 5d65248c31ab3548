/*
 * Returns wall time, or on the virtual link a once-fixed origin plus virtual ticks.
 */
#include "ScriptingAPI/IMGUI/GUIRepeatClock.h"

#include <cmath>
#include <cstdint>

#include "Platform/Shell/DisplayLink.h"

namespace QuarnEngine
{
namespace
{
int64_t VirtualTicks()
{
    return std::llround(GetVirtualClockSeconds() * double(tollan::kTicksPerSecond));
}
} // namespace

tollan::DateTimeValue GUIRepeatClockNow()
{
    const tollan::DateTimeValue wall = tollan::GetDateTimeNow();
    if (GetDisplayLinkMode() != DisplayLinkMode::kVirtual)
        return wall;
    // Initialised on the first virtual reading only; an origin worked out anew would follow the
    // wall clock again.
    static const int64_t origin = wall.GetTicks() - VirtualTicks();
    return tollan::MakeDateTime(origin + VirtualTicks(), wall.GetKind());
}
} // namespace QuarnEngine
