// Start-up and clean-up of the engine runtime, in process order, and the player's pause, focus and quit.
#pragma once

#include <cstdint>

/// The engine's version and build hash, printed at graphics start-up.
inline constexpr const char* kEngineVersion = "5.3.3f1 (910d71450a97)";

/// Once per pairing with PlayerCleanupRuntime: records the main thread, attaches it to the memory manager,
/// creates the file system and the runtime statics.
void PlayerInitRuntime();

/// Registers and initializes every native class, creates the asynchronous read manager, the message
/// handler table, the temporary render-texture pool and the screen manager, and runs the lifecycle
/// initialize list.
void InitializeEngineNoGraphics();

/// Start-up without graphics over a data folder: makes it the current directory, creates the persistent
/// manager with the built-in resource remaps (the default resources under `bundlePath`), initializes the
/// engine, mounts the data archive and loads the start-up game managers of "globalgamemanagers". False (with
/// a printed reason) when start-up fails.
bool PlayerInitEngineNoGraphics(const char* dataFolder, const char* bundlePath);

/// Once: prints the engine version, creates the job system, runs the classes' graphics callbacks and builds
/// the message tables, then runs the after-graphics event list.
bool InitializeEngineGraphics();

/// The player's part of graphics start-up, once the device exists: refuses a GPU the player cannot run on,
/// printing "PlayerInitEngineGraphics: GPU not supported; <reason>", starts the hardware report, then loads
/// the remaining global managers and the managers' preloaded assets. False when start-up must stop.
bool PlayerInitEngineGraphics();

/// 0 running, 2 paused; 1 is ignored while paused. Without build settings nothing changes. With `notify`
/// the pause callbacks hear of a change to 0 or 2.
void SetPlayerPause(int32_t state, bool notify);
int32_t GetPlayerPause();
/// Sends "OnApplicationFocus" to every active game object (only for projects newer than 2.6.1f3).
void SendApplicationFocus(bool focused);
/// Sends "OnApplicationQuit"; false when a script cancelled the quit and `forced` is not set.
bool PlayerSendQuitMessage(bool forced);

/// Finishes rendering, stops and releases the preload manager, unloads the built-in resources and every
/// object, runs the class and lifecycle clean-up, and destroys the render-texture pool, the batch-deletion
/// thread, the background job queue's workers, the job system and the screen manager, so start-up and
/// clean-up can run again.
void CleanupEngine();

/// Pauses, sends the quit message (false and unpaused when a script refused it), cleans the engine up and
/// destroys the persistent manager and the file-system registries behind it.
bool PlayerCleanup(bool forced);

/// Destroys the runtime statics and the file system, then returns the memory manager to its start state.
void PlayerCleanupRuntime();

/// What happens to the remembered source path of an unloaded asset bundle: a download-cache entry is left
/// to the cache; a path the engine made itself (a "mem:/" entry, or a folder of the engine's own under the
/// caches path) is deleted; anything else is kept, with a logged warning. True when the path was deleted.
bool ReleaseAssetBundleSourcePath(const char* path, bool fromDownloadCache);
