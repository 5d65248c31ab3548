// LevelCamera: a game level's main camera (orthographic, clearing to the level's sky, tagged as the main
// camera) and the follow that keeps the player in view within the level's bounds, leading a running player
// by its look-ahead.
#pragma once

#include "Runtime/Core/Math/ColorRGBA.h"

class LevelBuilder;
class MonoBehaviour;
class Object;

/// The follow's look-ahead engages once the target moves more than this on x in a frame: below the
/// character's run (1 unit a second, 0.033 a frame at 30 frames a second).
constexpr float kLevelLookAheadMoveThreshold = 0.01f;
/// How far ahead of a running player the camera aims, in units.
constexpr float kLevelLookAheadFactor = 1.5f;

/// The box the camera's centre keeps inside.
struct LevelCameraBounds
{
    float minX = 0.0f;
    float maxX = 0.0f;
    float minY = 0.0f;
    float maxY = 2.0f;
};

/// The level's "Main Camera" at z -10, `size` units half high, clearing to `sky`; null (logged) when refused.
Object* AddLevelCamera(LevelBuilder& level, float size, ColorRGBA sky);
/// Has the level's camera clear to the scene's sky material (its colour where the scene has none).
void ClearLevelCameraToSky(Object* camera);
/// A CameraFollow on the camera's object that follows `player`'s Transform within `bounds`.
MonoBehaviour* AddLevelCameraFollow(LevelBuilder& level, Object* camera, Object* player, const LevelCameraBounds& bounds);
