// The engine state the fuzz programs share: a started runtime with the native classes registered and the
// message table built, and a console hook that keeps the expected error texts off the output.
#pragma once

/// Starts the runtime once per process; later calls do nothing.
void StartFuzzRuntime(bool quietConsole);
