// The game's level 2 (scene "Level2"): for now the numbered-tile room, its tiles' panel brought into view by
// the close-up zone in front of it and its puzzle object the barrier on the way on; the player, the main
// camera following it, the fader, the music and the level's progress record (level number 3).
#pragma once

class GameAudioClips;
class LevelBuilder;
class LevelSprites;

/// Builds the level into `level` (a builder sharing level 0's scripts); `audio` gives the music and the
/// puzzle's sounds (none without it), `sprites` cuts the art (the tiles keep plain renderers without it).
/// False (logged) when something could not be made.
bool BuildGameLevel2(LevelBuilder& level, const GameAudioClips* audio, LevelSprites* sprites);
