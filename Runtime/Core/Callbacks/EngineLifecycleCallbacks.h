// The engine lifecycle callback lists: initialise, the modules' list, clean-up, and the one-time setup that
// runs before the first of them. Engine modules fill them; start-up and shutdown run them.
#pragma once

#include "Runtime/Core/Callbacks/FixedCallbackList.h"

/// The process-wide record of the lifecycle lists. Each optional module adds its callbacks to `initialize`
/// (list 0), `second` (list 1) and `cleanup` (list 2); `oneTimeSetup` (list 3) runs once, before whichever of
/// the initialise and clean-up steps comes first. Zero (empty, not set up) when made.
struct EngineLifecycleCallbacks
{
    FixedCallbackList<> initialize;
    FixedCallbackList<> second;
    FixedCallbackList<> cleanup;
    FixedCallbackList<> oneTimeSetup;
    bool oneTimeSetupDone;

    /// The one-time setup (RunOneTimeSetupCallbacks), then every callback of `list` in order.
    void Run(const FixedCallbackList<>& list);
};

/// The record: made on the first call (label Manager, zero-filled), the same afterwards; the runtime-static
/// destruction at exit frees it.
EngineLifecycleCallbacks& GetEngineLifecycleCallbacks();

/// Once per record (the managed runtime's start runs it first, so modules register their internal calls before
/// the engine API's image binds them): the program's start-up registration (which calls every module's registration), then the
/// runtime statics not created yet, then list 3; later calls do nothing.
void RunOneTimeSetupCallbacks(EngineLifecycleCallbacks& record);

/// The program's generated start-up registration, installed by the application layer; null runs none.
using StartupRegistration = void (*)();
void SetStartupRegistration(StartupRegistration registration);
StartupRegistration GetStartupRegistration();
