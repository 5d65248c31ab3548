// How a coroutine waits for a web download: the web request library, above this one, installs the wait and
// its cancellation when it makes its first request.
#pragma once

#include "Runtime/Objects/Behaviours/DelayedCallManager.h"

struct CoroutineDownloadHooks
{
    /// Calls `continuation(behaviour, userData)` once, in a frame after `download` (the native request of a
    /// managed WWW) is done; `cleanup(userData)` when the wait goes, run or cancelled.
    void (*waitUntilDone)(void* download, DelayedCallFunction continuation, Object* behaviour, void* userData,
                          DelayedCallCleanupFunction cleanup);
    /// Cancels the waits of `behaviour` whose user data the predicate accepts (all when null).
    void (*cancelWaits)(InstanceID behaviour, DelayedCallPredicate predicate, void* argument);
};

/// Null removes the hooks: a download yielded then ends its coroutine.
void SetCoroutineDownloadHooks(const CoroutineDownloadHooks* hooks);
const CoroutineDownloadHooks* GetCoroutineDownloadHooks();
