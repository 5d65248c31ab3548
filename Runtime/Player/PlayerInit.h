// Start-up and clean-up of the engine runtime, in process order.
#pragma once

/// Records the main thread, attaches it to the memory manager, creates the file system and the runtime statics.
void PlayerInitRuntime();

/// Registers and initializes every native class and runs the lifecycle initialize list.
void InitializeEngineNoGraphics();

/// Runs the class clean-up callbacks and the lifecycle clean-up list.
void CleanupEngine();

/// Destroys the runtime statics and the file system, then returns the memory manager to its start state.
void PlayerCleanupRuntime();
