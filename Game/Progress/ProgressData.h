// The progress scripts' names from the game's data: the achievements, the preference keys, the objects the
// hazard and progress scripts find by name and their log texts.
#pragma once

namespace Game::Data
{
/// The long-lived object carrying `OnlineCenterAchievements`, found by name by every script that unlocks one.
inline constexpr const char kAchievementsName[] = "Achievements";
/// Achievement ids.
inline constexpr const char kHundredDeathsAchievement[] = "deaths.hundred";
inline constexpr const char kCollectorAchievement[] = "collectibles.all";
/// The achievements the game lists with Online Center; reports of any other id are refused there.
inline constexpr const char* const kListedAchievements[] = {kHundredDeathsAchievement, kCollectorAchievement};
/// Achievement log lines and status texts.
inline constexpr const char kSignedInText[] = "achievements: signed in";
inline constexpr const char kSignInFailedText[] = "achievements: sign-in failed";
inline constexpr const char kNoAchievementsText[] = "achievements: none loaded";
inline constexpr const char kAchievementsLoadedPrefix[] = "achievements: loaded ";
inline constexpr const char kAchievementsLoadedSuffix[] = " achievements";
inline constexpr const char kReportedText[] = "achievement reported";
inline constexpr const char kReportFailedText[] = "achievement report failed";
inline constexpr const char kReportPendingText[] = "achievement report sent";
inline constexpr const char kResetDoneText[] = "achievements reset";
inline constexpr const char kResetFailedText[] = "achievements reset failed";
inline constexpr const char kAchievementsMissingText[] = "No OnlineCenterAchievements on the achievements object";

/// Preference keys: they persist in the player's preferences, so they never change.
inline constexpr const char kDeathCountKey[] = "deathCount";
inline constexpr const char kLevelsUnlockedKey[] = "levelsUnlocked";
inline constexpr const char kGameCompletedKey[] = "gameCompleted";
/// Collectible n's key is the prefix followed by n (1 ... 26).
inline constexpr const char kCollectiblePrefix[] = "collectible";
inline constexpr int kCollectibleCount = 26;
inline constexpr const char kSlotAFlagKey[] = "savedA";
inline constexpr const char kSlotAXKey[] = "savedAX";
inline constexpr const char kSlotAYKey[] = "savedAY";
inline constexpr const char kSlotBFlagKey[] = "savedB";
inline constexpr const char kSlotBXKey[] = "savedBX";
inline constexpr const char kSlotBYKey[] = "savedBY";

/// Objects the hazard and progress scripts find by name.
inline constexpr const char kAnimatedChildName[] = "Sprite";
inline constexpr const char kCheckpointMarkerName[] = "CheckpointMarker";
inline constexpr const char kDeathMarkerName[] = "DeathMarker";
inline constexpr const char kRespawnPointNames[3][16] = {"RespawnPoint", "Respawn", "SpawnPoint"};
inline constexpr const char kLaserSecondTargetName[] = "PlayerBody";
inline constexpr const char kAuxObjectName[] = "LevelAux";
inline constexpr const char kSavedPositionsName[] = "SavedPositions";
inline constexpr const char kCollectibleCounterName[] = "CollectibleCounter";
inline constexpr const char kSparkleChildName[] = "Sparkle";
inline constexpr const char kLockIconDetailName[] = "Detail";
inline constexpr const char kGroupObject1Name[] = "GroupA";
inline constexpr const char kGroupObject2Name[] = "GroupB";

/// Hazard and progress log texts.
inline constexpr const char kDeathCountPrefix[] = "deaths: ";
inline constexpr const char kRespawnMissingPrefix[] = "No respawn point for ";
inline constexpr const char kReloadText[] = "death: the scene starts again";
inline constexpr const char kRespawnText[] = "death: respawning";
inline constexpr const char kReloadingSceneText[] = "reloading the scene";
inline constexpr const char kSavedAText[] = "saved position A";
inline constexpr const char kSavedABText[] = "saved positions A and B";
inline constexpr const char kRestoredAText[] = "restored position A";
inline constexpr const char kRestoredBText[] = "restored position B";
inline constexpr const char kCollectiblesPrefix[] = "collectibles: ";
inline constexpr const char kCounterMissingText[] = "No OnlineCenterAchievements for the collectible counter";
inline constexpr const char kSummaryText[] = "level progress: the game is complete";
inline constexpr const char kNoSummaryText[] = "level progress: the game is not complete";
inline constexpr const char kResetAchievementsDone[] = "progress: achievements reset";
inline constexpr const char kResetAchievementsFailed[] = "progress: achievements reset failed";
inline constexpr const char kClearSlotText[] = "progress: saved position cleared";
} // namespace Game::Data
