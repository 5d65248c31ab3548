// The least engine state a fuzz program of a low-level reader needs: the main thread, the memory manager and
// the runtime statics, and a console hook that keeps the expected error texts off the output.
#pragma once

/// Starts the core services once per process (quieting the console when asked); later calls do nothing.
void StartFuzzCoreRuntime(bool quietConsole);
/// Keeps the console's messages off the output from now on.
void QuietFuzzConsole();
