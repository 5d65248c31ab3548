// The game's menu scenes. The menu (scene "Menu") is a room the player walks in: a post whose action continues
// at the furthest level reached (the progress menu), the door of the options, the door of the first level (by
// the door table) and the door of the level select; above them, once the game is completed, the statistics screen. The level select (scene "LevelSelect") shows one item per level of the bundle with
// its lock icon and its number (a UI text on a world canvas), the cursor over the chosen one, and the banner with its badge
// in the camera's GUI layer; a tap on an item chooses it through its button.
#pragma once

#include "Runtime/Core/Math/ColorRGBA.h"

class GameAudioClips;
class LevelBuilder;
class LevelSprites;
class Object;
class Sprite;

/// The menus' still main camera at (x, y), orthographic of half height 4, over a background colour.
Object* AddMenuCamera(LevelBuilder& level, float x, float y, ColorRGBA background);

/// The menu's pictures (all null without the art).
struct GameMenuPictures
{
    Sprite* tile = nullptr;
    Sprite* door = nullptr;
    Sprite* hero = nullptr;
    Sprite* coin = nullptr;
    Sprite* detail = nullptr;
};

/// Builds the menu into `level` (a builder sharing the game's scripts); `audio` gives the click and the jump
/// (none without it), `sprites` cuts the art (nothing is drawn without it). False (logged) on failure.
bool BuildGameMenu(LevelBuilder& level, const GameAudioClips* audio, LevelSprites* sprites);

/// The menu's statistics screen: its `LevelProgress` (no level of its own, showing the summary) with the
/// statistics objects, hidden until it shows them, the pictures it places and the sign it hides.
void AddGameMenuSummary(LevelBuilder& level, LevelSprites* sprites, const GameMenuPictures& pictures);

/// Builds the level select over the game's first `levelCount` levels (at least 1) into `level`.
bool BuildGameLevelSelect(LevelBuilder& level, const GameAudioClips* audio, LevelSprites* sprites, int levelCount);
