// The canvas check's test scene (scene "CanvasCheck"): two overlapping overlay canvases of sorting orders 1
// and 0, the second holding a canvas group of alpha 0.5 and a nested canvas that overrides sorting; a world
// canvas on the ground in front of the orthographic main camera; and a camera canvas at plane distance 10.
// Each canvas renderer sits on a game object named after its quad; the scene gives them no geometry: a
// behaviour of the test tree hands each one its coloured quad, the default UI material and the white texture.
#pragma once

class LevelBuilder;

namespace CanvasCheckScene
{
inline constexpr const char kSceneName[] = "CanvasCheck";
/// The main camera's clear colour and orthographic size; the world canvas's scale (a unit is 100 of its
/// pixels) and its place on the ground.
inline constexpr float kSky[3] = {0.16f, 0.14f, 0.22f};
inline constexpr float kOrthographicSize = 3.0f;
inline constexpr float kWorldCanvasScale = 0.01f;
inline constexpr float kGroundY = -2.0f;
} // namespace CanvasCheckScene

/// Builds the scene into `level` (a builder sharing the game's scripts). False (logged) when something could
/// not be made.
bool BuildCanvasCheckScene(LevelBuilder& level);
