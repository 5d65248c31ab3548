// The game's boot scene (scene "Boot", the first of the build order): the long-lived achievements object, and a
// splash of three pictures in an object group whose timed load hides two of them and loads the first level.
#pragma once

class LevelBuilder;
class LevelSprites;

/// The achievements object (`OnlineCenterAchievements`, found by name by the scripts that unlock one); it keeps
/// itself across scene loads. Also put in a start level that stands in for the boot scene.
void AddGameAchievements(LevelBuilder& level);

/// Builds the boot scene into `level` (a builder sharing the game's scripts); `sprites` cuts the splash's
/// pictures (nothing is drawn without it). False (logged) when something could not be made.
bool BuildGameBoot(LevelBuilder& level, LevelSprites* sprites);
