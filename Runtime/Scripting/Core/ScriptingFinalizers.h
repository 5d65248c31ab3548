// The finalizers of managed objects that collections found unreachable. The collector only queues them;
// the player runs them once per frame on the main thread, where finalizers that reach engine state (the
// release of a coroutine's record, for one) may touch it.
#pragma once

#include <cstdint>

/// Runs the queued finalizers when the runtime runs and this is the main thread; how many ran.
int32_t RunPendingScriptingFinalizers();
