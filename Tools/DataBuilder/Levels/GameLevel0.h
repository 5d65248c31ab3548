// The game's level 0: the ground and two platforms with gaps between them (drawn as stretched tiles), the
// player "Player" on the input-kit controller (drawn as the hero's picture on its dip child), the main camera
// following it within the level's bounds and able to shake, the screen fader, the sound effects, the looping
// music the pause menu finds by name, and the pause menu with its panel.
#pragma once

class GameAudioClips;
class LevelBuilder;
class LevelSprites;

/// Builds the level into `level`; `audio` gives the jump and music clips (none without it), `sprites` cuts the
/// art the ground, the platforms and the player show (nothing is drawn without it). False (logged) when
/// something could not be made.
bool BuildGameLevel0(LevelBuilder& level, const GameAudioClips* audio, LevelSprites* sprites);
