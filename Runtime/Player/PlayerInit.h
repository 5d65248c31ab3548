// Start-up and clean-up of the engine runtime, in process order.
#pragma once

/// Records the main thread, attaches it to the memory manager, creates the file system and the runtime statics.
void PlayerInitRuntime();

/// Registers and initializes every native class, creates the asynchronous read manager and runs the
/// lifecycle initialize list.
void InitializeEngineNoGraphics();

/// Start-up without graphics over a data folder: makes it the current directory, creates the persistent
/// manager with the built-in resource remaps, initializes the engine, mounts the data archive and loads
/// the start-up game managers of "globalgamemanagers". False (with a printed reason) when start-up fails.
bool PlayerInitEngineNoGraphics(const char* dataFolder);

/// The player's part of graphics start-up, once the device exists: refuses a GPU below the minimum level,
/// printing "PlayerInitEngineGraphics: GPU not supported; <reason>". False when start-up must stop.
bool PlayerInitEngineGraphics();

/// Runs the class clean-up callbacks and the lifecycle clean-up list.
void CleanupEngine();

/// Destroys the persistent manager and, with it, the asynchronous read manager.
void PlayerCleanup();

/// Destroys the runtime statics and the file system, then returns the memory manager to its start state.
void PlayerCleanupRuntime();
