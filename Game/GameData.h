// The texts the game's behaviours take from the game's data rather than their code: object and button names,
// input actions, animator parameters, scheduled step names and log texts. The data builder's levels and
// controller use the same table, so a name is written once.
#pragma once

namespace Game::Data
{
/// The player character's game object.
inline constexpr const char kPlayerName[] = "Player";
/// The object holding the level's music source, found by name by the pause menu.
inline constexpr const char kMusicName[] = "Music";
/// The main camera's game object.
inline constexpr const char kMainCameraName[] = "Main Camera";

/// The player's child that dips on landing and eases back.
inline constexpr const char kDipChildName[] = "Dip";
/// Steps the player controllers schedule by name.
inline constexpr const char kLoseJumpGraceStep[] = "LoseJumpGrace";
inline constexpr const char kEndGestureStep[] = "EndGesture";
inline constexpr const char kResetJumpStep[] = "ResetJump";
inline constexpr const char kReleaseActionClaimStep[] = "ReleaseActionClaim";

/// Steps and messages of the small trigger scripts.
inline constexpr const char kSendStep[] = "Send";
inline constexpr const char kFireStep[] = "Fire";
inline constexpr const char kFireSecondStep[] = "FireSecond";
inline constexpr const char kPingStep[] = "Ping";
inline constexpr const char kPingMessage[] = "OnPing";
/// The second name the delayed messages answer to, beside the player's.
inline constexpr const char kCompanionName[] = "Companion";
/// The collider name a name sound plays for.
inline constexpr const char kNameSoundName[] = "Player";
/// The child a flag-shown object shows when its object is unset.
inline constexpr const char kFlagShownChildName[] = "Shown";
/// The pause screen's log lines.
inline constexpr const char kPausedText[] = "Paused";
inline constexpr const char kResumedText[] = "Resumed";
/// The speed zone's log line before the speed it restores.
inline constexpr const char kNormalSpeedText[] = "Normal speed ";

/// The fader's steps and the name of its set-direction method, sent to the fader's object.
inline constexpr const char kFadeToBlackStep[] = "FadeToBlack";
inline constexpr const char kFadeFromBlackStep[] = "FadeFromBlack";
inline constexpr const char kSetDirectionMessage[] = "SetDirection";

/// Input-kit actions: the steering and selection axis, interact, jump (the jump trigger's text) and pause.
inline constexpr const char kHorizontalAction[] = "Horizontal";
inline constexpr const char kInteractAction[] = "Interact";
inline constexpr const char kJumpAction[] = "Jump";
inline constexpr const char kPauseAction[] = "Pause";

/// Buttons and axes of the engine's input and of the virtual-input registry.
inline constexpr const char kHorizontalAxis[] = "Horizontal";
inline constexpr const char kActionButton[] = "Fire1";
inline constexpr const char kJumpButton[] = "Jump";
inline constexpr const char kPauseButton[] = "Cancel";

/// The virtual-input registry's refusals and duplicate-registration errors.
inline constexpr const char kDuplicateAxisText[] = "There is already a virtual axis named ";
inline constexpr const char kDuplicateButtonText[] = "There is already a virtual button named ";
inline constexpr const char kDuplicateTail[] = " registered.";
inline constexpr const char kDeviceBackendRefusal[] =
    "The device input back end answers from the engine's input and cannot be driven by virtual controls";

/// The tag the player character carries, which the water treats apart.
inline constexpr const char kPlayerTag[] = "Player";
/// What a water mesh made while editing is named after: the object's name, its instance ID, then this.
inline constexpr const char kWaterMeshSuffix[] = " Water Mesh";
/// The water's default material in the resources, and the warning when it is missing.
inline constexpr const char kWaterMaterialPath[] = "Water/Water Material";
inline constexpr const char kWaterMaterialMissing[] = "The water's default material is not in the resources";
/// Refusals of a water grid the builder cannot make.
inline constexpr const char kWaterSpacingRefused[] = "Water: the column spacing is not a positive finite number";
inline constexpr const char kWaterGridTooLarge[] = "Water: the grid exceeds the mesh's 16-bit vertex limit";

/// The six switches' object names, switch 1 first, the step that finishes the solved panel, and the panel's log
/// line when it is closed.
inline constexpr const char kSwitchName1[] = "Switch 1";
inline constexpr const char kSwitchName2[] = "Switch 2";
inline constexpr const char kSwitchName3[] = "Switch 3";
inline constexpr const char kSwitchName4[] = "Switch 4";
inline constexpr const char kSwitchName5[] = "Switch 5";
inline constexpr const char kSwitchName6[] = "Switch 6";
inline constexpr const char kFinishStep[] = "Finish";
inline constexpr const char kPanelClosedText[] = "Switch panel closed";

/// The dial grid's message to its pins and the angles of its dials' six positions (degrees about z).
inline constexpr const char kPinStateMessage[] = "SetState";
inline constexpr float kDialAngles[6] = {0.0f, 60.0f, 120.0f, 180.0f, 240.0f, 300.0f};

/// The drum lock's tiles (drum A's five first) and its three drum buttons.
inline constexpr const char* const kDrumTileNames[15] = {"Tile 0",  "Tile 1",  "Tile 2",  "Tile 3",  "Tile 4",
                                                         "Tile 5",  "Tile 6",  "Tile 7",  "Tile 8",  "Tile 9",
                                                         "Tile 10", "Tile 11", "Tile 12", "Tile 13", "Tile 14"};
inline constexpr const char kDrumButtonA[] = "Drum A";
inline constexpr const char kDrumButtonB[] = "Drum B";
inline constexpr const char kDrumButtonC[] = "Drum C";
} // namespace Game::Data
