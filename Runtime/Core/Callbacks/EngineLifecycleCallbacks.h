// The engine lifecycle callback lists: initialize, a second list, clean-up, and the one-time setup that
// runs before the first of them. Start-up runs them; engine modules fill them.
#pragma once

#include "Runtime/Core/Callbacks/FixedCallbackList.h"

/// The process-wide record of the lifecycle lists. Each optional module adds one callback to `second`,
/// `initialize` and `cleanup`; `oneTimeSetup` (which registers the modules) runs once, before whichever
/// of the other lists runs first. An aggregate: zero (empty) before any code runs.
struct EngineLifecycleCallbacks
{
    FixedCallbackList<> initialize;
    FixedCallbackList<> second;
    FixedCallbackList<> cleanup;
    FixedCallbackList<> oneTimeSetup;
    bool oneTimeSetupDone;

    /// Runs the one-time setup list unless it already ran.
    void EnsureOneTimeSetup()
    {
        if (oneTimeSetupDone)
            return;
        oneTimeSetupDone = true;
        oneTimeSetup.Invoke();
    }

    /// Runs one of the lists, after the one-time setup.
    void Run(const FixedCallbackList<>& list)
    {
        EnsureOneTimeSetup();
        list.Invoke();
    }
};

/// The process-wide record; zero-initialised at load, never torn down.
constinit inline EngineLifecycleCallbacks gEngineLifecycleCallbacks{};

/// The engine lifecycle callback lists.
inline EngineLifecycleCallbacks& GetEngineLifecycleCallbacks()
{
    return gEngineLifecycleCallbacks;
}
