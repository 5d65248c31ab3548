// The start of a bundle that opens at a later level: the first scene holds only the lasting achievements object
// and a timed scene load, at once, of that level's scene (the group it hides as it loads, three empty objects),
// so a run begins in that level.
#pragma once

class LevelBuilder;

/// Builds the start into `level` (a builder sharing level 0's scripts), loading the scene `sceneName`; false
/// (logged) when something could not be made.
bool BuildGameLevelStart(LevelBuilder& level, const char* sceneName);
