// BuildScriptManager: the script manager of a build, the one the bundle stores. It names the engine API's
// assembly, which the player registers and where the engine's managed classes live, then each script's
// assembly; with the managed runtime running it opens them, so that while it lives (in the scripting-manager
// slot) the script classes are found by name as the player finds them. Without the runtime no class is found.
#pragma once

#include <vector>

#include "Tools/DataBuilder/SceneScripts.h"

class MonoManager;

class BuildScriptManager
{
public:
    /// The class registry must be up. `assemblies` are named after the scripts' (the game's image).
    explicit BuildScriptManager(const std::vector<SceneScript>& scripts, const std::vector<const char*>& assemblies = {});
    ~BuildScriptManager();
    BuildScriptManager(const BuildScriptManager&) = delete;
    BuildScriptManager& operator=(const BuildScriptManager&) = delete;

    /// Null (logged by the caller) when it could not be made.
    MonoManager* Get() const { return m_Manager; }

private:
    MonoManager* m_Manager = nullptr;
};
