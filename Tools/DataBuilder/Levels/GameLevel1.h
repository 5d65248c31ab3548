// The game's level 1 (scene "Level1"): the player, the main camera following it, the screen fader, the looping
// music and the level's progress record (level number 2), and the mechanisms of its walk to the exit
// (GameLevel1Mechanisms.h).
#pragma once

class GameAudioClips;
class LevelBuilder;
class LevelSprites;

/// Builds the level into `level` (a builder sharing level 0's scripts); `audio` gives the music and the jump
/// (none without it), `sprites` cuts the art the ground and the player show (nothing is drawn without it).
/// False (logged) when something could not be made.
bool BuildGameLevel1(LevelBuilder& level, const GameAudioClips* audio, LevelSprites* sprites);
