// The game's level 1 (scene "Level1"): the player, the main camera following it, the screen fader, the looping
// music and the level's progress record (level number 2), and the mechanisms of its walk to the exit
// (GameLevel1Mechanisms.h), lit at dusk by a warm sun from the upper left that casts hard shadows.
#pragma once

#include <cstdint>

/// The sun: its colour, intensity and the direction its light travels (into the level's plane at 45 degrees).
inline constexpr float kLevel1SunColour[3] = {1.0f, 0.75f, 0.5f};
inline constexpr float kLevel1SunIntensity = 1.1f;
inline constexpr float kLevel1SunDirection[3] = {0.5f, -0.5f, 0.70710678f};
/// Its hard shadows take 0.7 of its light.
inline constexpr int32_t kLevel1SunShadowType = 1;
inline constexpr float kLevel1SunShadowStrength = 0.7f;

class GameAudioClips;
class LevelBuilder;
class LevelSprites;

/// Builds the level into `level` (a builder sharing level 0's scripts); `audio` gives the music and the jump
/// (none without it), `sprites` cuts the art the ground and the player show (nothing is drawn without it).
/// False (logged) when something could not be made.
bool BuildGameLevel1(LevelBuilder& level, const GameAudioClips* audio, LevelSprites* sprites);
