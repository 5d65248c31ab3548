// The dial grid's test scene (scene "DialGrid"): the grid display with its two dials and a row of 18 pins
// (every other one mirrored, so it shifts down), in front of an orthographic main camera. Nothing drives the
// dials: a probe of the test tree presses them; the grid's pattern comes from the engine's random numbers at
// the scene's start, so a run that seeds them first sees the same pattern every time.
#pragma once

class GameAudioClips;
class LevelBuilder;
class LevelSprites;

namespace DialGridScene
{
inline constexpr const char kSceneName[] = "DialGrid";
inline constexpr int kPins = 18;
} // namespace DialGridScene

/// Builds the scene into `level` (a builder sharing the game's scripts); `audio` gives the dials' click
/// (none without it), `sprites` cuts the art (bare renderers without it). False (logged) when something could
/// not be made.
bool BuildDialGridScene(LevelBuilder& level, const GameAudioClips* audio, LevelSprites* sprites);
