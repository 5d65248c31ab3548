// Scene files for the load benchmarks: a wide tree of game objects with transforms written once with the
// serialized-file writer into a fresh temporary folder, the player start-up they load under, and the clean-up
// of the live objects and the folder.
#pragma once

#include <string>

/// Makes a fresh folder under $TMPDIR (else /tmp); empty on failure.
std::string MakeBenchFolder();
/// Removes the folder and everything in it; nothing for an empty path.
void RemoveBenchFolder(const std::string& folder);
/// Destroys every live object.
void DestroyAllBenchObjects();
/// Starts the player without graphics: drivers, runtime, persistent manager, engine, message handlers.
void StartPlayerBenchRuntime();
/// Destroys every live object, cleans the player up and stops the runtime.
void StopPlayerBenchRuntime();
/// Writes `gameObjects` game objects with transforms to `path`, in roots with `childrenPerRoot` children each
/// (game object i at path ID 2i + 1, its transform at 2i + 2), active or not, then destroys the live objects.
bool WriteBenchHierarchy(const std::string& path, int gameObjects, int childrenPerRoot, bool active);
