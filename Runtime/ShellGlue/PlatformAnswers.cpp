/*
 * Translates the shell's reachability flags and idle-timer switch into the engine's terms.
 */
#include "Runtime/ShellGlue/PlatformAnswers.h"

#include <cstdint>

#include "Platform/Shell/IdleTimer.h"
#include "Platform/Shell/Reachability.h"

int GetInternetReachability()
{
    uint32_t flags = 0;
    if (!QuarnGetReachabilityFlags(flags) || (flags & kReachabilityReachable) == 0)
        return 0;
    const bool cellular = (flags & kReachabilityCellular) != 0;
    // A link that still needs a connection set up counts as unreachable, except a cellular one,
    // which gives 1.
    if ((flags & kReachabilityConnectionRequired) != 0 && !cellular)
        return 0;
    return cellular ? 1 : 2;
}

bool GetScreenCanSleep()
{
    return !QuarnIsIdleTimerDisabled();
}

void SetScreenCanSleep(bool allow)
{
    QuarnSetIdleTimerDisabled(!allow);
}
