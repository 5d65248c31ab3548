// The engine state the fuzz programs of object readers share: the core services started, the native classes
// of every library registered by the player's drivers and the message table built.
#pragma once

/// Starts the runtime once per process; later calls do nothing.
void StartFuzzRuntime(bool quietConsole);
