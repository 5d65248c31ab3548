// The names the game's families share, from the game's data rather than their code: the player's, the main
// camera's, the music's, the fader's and the sound effects' objects, the steps scheduled by name, and the scenes.
// Each family's own names (its buttons, messages, log texts) are in its folder's data header; the data builder's
// levels and controller use the same tables, so a name is written once.
#pragma once

namespace Game::Data
{
/// The player character's game object.
inline constexpr const char kPlayerName[] = "Player";
/// The game's cloud project, under which its analytics are kept and sent.
inline constexpr const char kCloudProjectId[] = "quarn-puzzle-platformer";
/// The object holding the level's music source, found by name by the pause menu.
inline constexpr const char kMusicName[] = "Music";
/// The main camera's game object.
inline constexpr const char kMainCameraName[] = "Main Camera";
/// The caption of the camera shake's test button.
inline constexpr const char kTestShakeButton[] = "Test Shake";

/// The fader's steps and the name of its set-direction method, sent to the fader's object.
inline constexpr const char kFadeToBlackStep[] = "FadeToBlack";
inline constexpr const char kFadeFromBlackStep[] = "FadeFromBlack";
inline constexpr const char kSetDirectionMessage[] = "SetDirection";

/// The screen fader's and the shared sound effects' objects.
inline constexpr const char kFaderName[] = "Screen Fader";
inline constexpr const char kSoundEffectsName[] = "Sound Effects";

/// Steps scheduled by name: one name per role, shared by every class that has a step of that role.
inline constexpr const char kStepFadeToBlack[] = "FadeToBlack";
inline constexpr const char kStepFadeBackIn[] = "FadeFromBlack";
inline constexpr const char kStepReturnToRespawn[] = "ReturnToRespawn";
inline constexpr const char kStepRevive[] = "Revive";
inline constexpr const char kStepRearm[] = "Rearm";
inline constexpr const char kStepUnfreeze[] = "Unfreeze";
inline constexpr const char kStepReloadScene[] = "ReloadScene";
inline constexpr const char kStepStartRespawn[] = "StartRespawn";
inline constexpr const char kStepReviveAndFadeIn[] = "ReviveAndFadeIn";
inline constexpr const char kStepLoadTargetScene[] = "LoadTargetScene";
inline constexpr const char kStepRearmFirstTouch[] = "RearmFirstTouch";
inline constexpr const char kStepHide[] = "Hide";
inline constexpr const char kStepPlaySparkle[] = "PlaySparkle";
inline constexpr const char kStepVanish[] = "Vanish";
inline constexpr const char kStepContinue[] = "Continue";
inline constexpr const char kStepEnableInput[] = "EnableInput";
inline constexpr const char kStepLoadLevel[] = "LoadLevel";
inline constexpr const char kStepLoadNextScene[] = "LoadNextScene";
inline constexpr const char kStepBeginExit[] = "BeginExit";
inline constexpr const char kStepLoadNow[] = "LoadNow";

/// Scenes: the 21 levels in play order, the menu, title, level select and the level select's back scene.
inline constexpr const char kLevelScenes[21][8] = {"Level0",  "Level1",  "Level2",  "Level3",  "Level4",  "Level5",
                                                  "Level6",  "Level7",  "Level8",  "Level9",  "Level10", "Level11",
                                                  "Level12", "Level13", "Level14", "Level15", "Level16", "Level17",
                                                  "Level18", "Level19", "Level20"};
inline constexpr int kLevelCount = 21;
inline constexpr const char kMenuScene[] = "Menu";
/// The first scene of the game's build order, holding the achievements object; it is the game's title scene
/// and the level select's back scene.
inline constexpr const char kBootScene[] = "Boot";
inline constexpr const auto& kTitleScene = kBootScene;
inline constexpr const char kLevelSelectScene[] = "LevelSelect";
inline constexpr const auto& kLevelSelectBackScene = kBootScene;
/// The door of the menu scene that leads to the level select (a name the door table does not hold).
inline constexpr const char kLevelSelectDoorName[] = "Level Select Door";
/// The options scene and the menu's door that leads to it.
inline constexpr const char kOptionsScene[] = "Options";
inline constexpr const char kOptionsDoorName[] = "Options Door";
/// The fixed scene of the one-call loader.
inline constexpr const char kLoaderScene[] = "Credits";
} // namespace Game::Data
