// The game's level 3 (scene "Level3"), the last level: the rotating-tile board opened by a lever, the dial
// grid behind its close-up view, the drum lock behind its close-up, the wall broken in four hits, and at the
// end the capture trap with the cage and the end menu; the player, the main camera following it (with its
// shake and zoom), the fader, the music and the progress record (level number 4).
#pragma once

class GameAudioClips;
class LevelBuilder;
class LevelSprites;

/// Builds the level into `level` (a builder sharing level 0's scripts); `audio` gives the music and the
/// puzzles' sounds (none without it), `sprites` cuts the art (plain renderers without it). False (logged)
/// when something could not be made.
bool BuildGameLevel3(LevelBuilder& level, const GameAudioClips* audio, LevelSprites* sprites);
