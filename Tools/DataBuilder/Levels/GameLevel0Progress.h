// Level 0's hazards, progress and exit: spikes (a respawning death trigger) left of the start and at the foot of
// the first gap, spikes whose hazard zone reloads the level at the foot of the second, a fall pit below
// everything, a laser over the far platform's end (its beam stopped by a post, above a walking player's head),
// a collectible over the near platform where the run passes through it, with its counter, a checkpoint that
// saves the crate's place, the in-game menu on the pause object, the level's progress and the exit to level 1
// near the far platform's end. Each hazard and the collectible are drawn where the player meets them. The
// achievements object is the boot scene's.
#pragma once

class LevelBuilder;
class LevelSprites;
struct GameHUD;

/// Adds them to `level` (before its Finish); `sprites` cuts their pictures (none without it); the counter
/// shows the HUD's counter images and the menu its panels (hidden stand-ins where the HUD has none). False
/// (logged) when something could not be made.
bool AddGameLevel0Progress(LevelBuilder& level, LevelSprites* sprites, const GameHUD& hud);
