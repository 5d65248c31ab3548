// PlayerBundleWriter: writes the files the player starts from into "<bundle>/Data": "globalgamemanagers" with
// the start-up managers, the time manager, the delayed-call manager and the 2D physics settings,
// "globalgamemanagers.assets" with its preload data, the scenes "level0"... with their "sharedassets0.assets"...
// (the behaviours, SceneScripts.h; level0 also holds the 2D physics objects, and its shared assets their
// materials, ScenePhysics.h, and the game's art, GameArt.h), and the resources (ResourceObjects.h). The script
// manager names the engine API assembly.
// The class registry must be up; with the managed runtime running, the behaviours store their scripts' fields.
#pragma once

#include <functional>
#include <vector>

#include <string>

#include "Tools/DataBuilder/SceneScripts.h"

class Object;

struct PlayerBundleOptions
{
    /// Called with each manager before it is written, to change its settings (tests).
    std::function<void(Object& manager, int slot)> editManager;
    /// The behaviours of every scene, one game object each.
    std::vector<SceneScript> sceneScripts;
    /// The scenes "level0", "level1"... in the build settings, each with its shared assets file.
    int sceneCount = 1;
    /// Game objects loadable by these paths (ResourceObjects.h); with any, the resource manager lists them.
    std::vector<std::string> resources;
    /// The game's art (GameArt.h) as Texture2D objects in level0's shared assets file, from path ID 2 (1 is
    /// the preload data's place).
    bool art = false;
    /// With the art: the folder its PNG and JPEG files go to ("" writes none).
    std::string artFolder;
    /// With the art: level0 holds, beside the behaviours, the sprite check's camera and two sprites
    /// (SpriteCheckScene.h) instead of the level.
    bool spriteCheckScene = false;
    /// The game's scenes instead of the showcase, in the game's build order (at least eight scenes): the boot
    /// scene (Levels/GameBoot.h), the level select, levels 0 to 3 (Levels/GameLevel0.h … GameLevel3.h), the
    /// menu (Levels/GameMenus.h) and the options (Levels/GameOptions.h), named as the game loads them; the sounds, the art and the sprites are the
    /// first scene's shared assets (from path ID 500 when the art is on), which the others refer to.
    bool gameLevel = false;
    /// With the game's scenes: the level (0 to 3, `kMenuStartLevel` for the menu scene, `kLevelSelectStartLevel`
    /// for the level select or `kOptionsStartLevel` for the options) whose copy, with the
    /// achievements object, takes the boot scene's place at build index 0, so that a run starts in it; the boot
    /// scene then comes last. -1 (the game's own order) starts at the boot scene.
    int startLevel = -1;
    /// The start levels that copy the menu scene, the level select and the options.
    static constexpr int kMenuStartLevel = 100;
    static constexpr int kLevelSelectStartLevel = 101;
    static constexpr int kOptionsStartLevel = 102;
    /// With the game's scenes: when its class is named, every behaviour of the game's image in them is one of
    /// this class instead, its fields unset (a benchmark's peer: the same scenes with empty updates).
    SceneScript gameBehaviourStandIn;
    /// With the game's scenes: the dial grid's test scene (Levels/DialGridScene.h) takes build index 0 as a
    /// start level does, in place of one.
    bool dialGridScene = false;
    /// The same for the canvas check's test scene (Levels/CanvasCheckScene.h).
    bool canvasCheckScene = false;
    /// The same for the immediate-mode GUI's test scene (Levels/GUIControlsScene.h).
    bool guiControlsScene = false;
    /// The same for the 3D physics' test scene (Levels/Physics3DScene.h).
    bool physics3DScene = false;
    /// Whether the scenes' lightmap settings turn realtime GI on (off: a benchmark's peer, level 1's lamp room
    /// reading the empty fallback lightmap, as no GI runtime updates it).
    bool realtimeGI = true;
    /// When set, the connect settings' analytics run in test mode with this event and configuration URL.
    std::string analyticsTestUrl;
};

/// False (with a logged error) when a folder or a file cannot be written.
bool WritePlayerBundle(const char* bundlePath, const PlayerBundleOptions& options = {});
