// Level 0's hazards, progress and exit, away from the walk's path: spikes (a respawning death trigger) left of
// the start, a hazard zone and a fall pit under the far gap, a laser over the level's top, a collectible with
// its counter behind the spikes, a checkpoint that saves a crate's place, the in-game menu on the pause
// object, the level's progress and the exit to level 1 at the far platform's end. The achievements object is
// the boot scene's.
#pragma once

class LevelBuilder;

/// Adds them to `level` (before its Finish); false (logged) when something could not be made.
bool AddGameLevel0Progress(LevelBuilder& level);
