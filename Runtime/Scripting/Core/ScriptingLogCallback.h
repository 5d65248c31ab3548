// Engine log messages handed to scripts: a log callback of the engine's log sink that calls the engine API's
// "Application.CallLogCallback" on the thread that logged.
#pragma once

#include "Runtime/Core/Logging/Log.h"

/// Registers the forwarder in the engine's log-message callbacks (once; a second call does nothing).
void InstallScriptingLogCallback();
/// Removes it; messages logged afterwards stay with the engine.
void RemoveScriptingLogCallback();
/// The forwarder itself: (message, stack trace, log type, whether the caller is the main thread). The calling
/// thread is attached to the runtime for the call when it is not, and detached after; calls from different
/// threads take turns, so scripts' callbacks never run two at a time. Without a running runtime or the
/// engine API's method the message stays with the engine.
void ForwardLogMessageToScripts(const char* message, const char* stackTrace, LogType type, bool isMainThread);
