// Advertising-identifier requests of scripts: the process-wide record of the last identifier read from the
// shell and the delegates waiting for it. The answer is at hand at once, so every request is served inside
// its own call, on the scripts' thread.
#pragma once

#include <vector>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Objects/Services/ScriptingTypes.h"

/// The request record, made on first use and kept as a runtime static.
struct AdvertisingIdRequests
{
    /// The last identifier read; empty when the shell has none (no service, or tracking turned off).
    LabelledString advertisingId;
    /// The last tracking flag read.
    bool trackingEnabled = false;
    /// Handed to the callbacks; always empty here.
    LabelledString errorMessage;
    /// Strong handles of the waiting delegates, in request order.
    std::vector<ScriptingGCHandle> pending;
};

/// Queues the delegate, reads the identifier and the tracking flag from the shell and calls "Invoke"
/// (identifier, tracking flag, error message) of every waiting delegate, in order. A delegate without a
/// target (null) or without an "Invoke" (string, bool, string) is skipped; a callback's managed exception is logged and the walk goes on. Every handle is
/// freed and the queue left empty. Returns true.
bool RequestAdvertisingIdentifierAsync(ScriptingObjectPtr delegate);

/// The record (made when missing).
AdvertisingIdRequests& GetAdvertisingIdRequests();
