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
} // namespace Game::Data

/// Interactables, levers and movers: the engine buttons beside the action, the messages and clips they use,
/// the marker and part children found by name, the steps they schedule by name and their log texts.
namespace Game::Data
{
inline constexpr const char kUseButton[] = "Fire3";
inline constexpr const char kInfoButton[] = "Fire2";
inline constexpr const char kVerticalAxis[] = "Vertical";
inline constexpr const char kSwitchMessage[] = "Switch";
inline constexpr const char kLiftCallMessage[] = "GoToB";
inline constexpr const char kDoorToggleMessage[] = "Toggle";
inline constexpr const char kLiftResetMessage[] = "LiftReset";
inline constexpr const char kButtonClip[] = "Press";
inline constexpr const char kPromptClip[] = "Open";
inline constexpr const char kSoundEffectsObject[] = "Sound Effects";
inline constexpr const char kLampBulbChild[] = "Bulb";
inline constexpr const char kMarkerAChild[] = "Marker A";
inline constexpr const char kMarkerBChild[] = "Marker B";
inline constexpr const char kGateLeafChild[] = "Gate";
inline constexpr const char kDoorChild[] = "Door";
inline constexpr const char kElevatorPlatformChild[] = "Platform";
inline constexpr const char kLiftCarChild[] = "Car";
inline constexpr const char kLiftStop1Child[] = "Stop 1";
inline constexpr const char kLiftStop2Child[] = "Stop 2";
inline constexpr const char kLiftStop3Child[] = "Stop 3";
inline constexpr const char kLiftStop4Child[] = "Stop 4";

inline constexpr const char kEndActivationStep[] = "EndActivation";
inline constexpr const char kSlerpLeverLaterStep[] = "PlayEffect";
inline constexpr const char kLampTurnOffStep[] = "TurnOff";
inline constexpr const char kLeverCooldownStep[] = "MakeReady";
inline constexpr const char kSwapStep[] = "Swap";
inline constexpr const char kFallStep[] = "Fall";
inline constexpr const char kCrackStep[] = "PlayCrack";
inline constexpr const char kReleaseStep[] = "Release";
inline constexpr const char kEnableGyroStep[] = "EnableGyro";
inline constexpr const char kGoToAStep[] = "GoToA";
inline constexpr const char kBeginStep[] = "Begin";
inline constexpr const char kReleaseLeversStep[] = "ReleaseLevers";
inline constexpr const char kLandStep[] = "Land";
inline constexpr const char kToggleStep[] = "Toggle";
inline constexpr const char kReturnToAStep[] = "ReturnToA";
inline constexpr const char kSoundDoneStep[] = "SoundDone";
inline constexpr const char kResetToAStep[] = "ResetToA";
inline constexpr const char kFlipCapStep[] = "FlipCap";
inline constexpr const char kTriggerLinkedStep[] = "TriggerLinked";
inline constexpr const char kStopSpinStep[] = "StopSpin";
inline constexpr const char kNextStopStep[] = "NextStop";
inline constexpr const char kReturnToTopStep[] = "ReturnToTop";
inline constexpr const char kStopSoundStep[] = "StopSound";
inline constexpr const char kToggleWithSoundStep[] = "ToggleWithSound";
inline constexpr const char kPlayParticlesStep[] = "PlayParticles";
inline constexpr const char kPlayClip1Step[] = "PlayClip1";
inline constexpr const char kSwitchTargetStep[] = "SwitchTarget";
inline constexpr const char kRearmStep[] = "Rearm";
inline constexpr const char kTurnStep[] = "Turn";
inline constexpr const char kDepartStep[] = "Depart";

inline constexpr const char kLeverSendPrefix[] = "Lever sends ";
inline constexpr const char kLeverSendMiddle[] = " to ";
inline constexpr const char kLeverNoTargetPrefix[] = "Lever ";
inline constexpr const char kLeverNoTargetSuffix[] = " has no target";
inline constexpr const char kRotarySendPrefix[] = "Rotary lever sends ";
inline constexpr const char kRotarySendMiddle[] = " to ";
inline constexpr const char kRotaryNoTargetPrefix[] = "Rotary lever without a target: ";
inline constexpr const char kPromptPlayedLog[] = "Prompt switch played its animation";
inline constexpr const char kUseButtonMoverLog[] = "Use-button mover pressed";
inline constexpr const char kTiltAxesPrefixX[] = "axis h ";
inline constexpr const char kTiltAxesPrefixY[] = " v ";
inline constexpr const char kTiltPrefixX[] = "tilt x ";
inline constexpr const char kTiltPrefixY[] = " y ";
inline constexpr const char kPingPongNoMarkersLog[] = "Ping-pong mover without its markers does not move";
inline constexpr const char kPingPongStillNoMarkersLog[] = "Ping-pong mover still lacks a marker";
inline constexpr const char kMarkerMoverLog[] = "Marker mover toggled";
inline constexpr const char kCountingButtonLog[] = "Counting button reached its presses";
inline constexpr const char kSwingingArmLog[] = "Swinging arm reverses";
inline constexpr const char kStopLiftIndexLog[] = "Stop lift index outside its stops";
} // namespace Game::Data
