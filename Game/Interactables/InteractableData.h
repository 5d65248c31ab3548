// Interactables, levers and movers: the engine buttons beside the action, the messages and clips they use,
// the marker and part children found by name, the steps they schedule by name and their log texts.
#pragma once

namespace Game::Data
{
// GAME_TEXT passes these names as template arguments. A string literal can't be one, but a named
// inline array with linkage can, so each text that goes through GAME_TEXT needs its own constant
// here. UseZone::EngineUseDown reads this button for SwingLever and PromptAnimationSwitch.
inline constexpr const char kUseButton[] = "Fire3";
// Read by InfoSign::Update only to open its panel; leaving the sign's trigger closes it.
inline constexpr const char kInfoButton[] = "Fire2";
inline constexpr const char kVerticalAxis[] = "Vertical";
// A message text must match the receiver's method name exactly. UseZone::Send asks for no
// receiver, so a misspelt text is dropped without an error.
inline constexpr const char kSwitchMessage[] = "Switch";
/// What a use zone sends a control panel to open it.
inline constexpr const char kPanelOpenMessage[] = "OpenFor";
inline constexpr const char kLiftCallMessage[] = "GoToB";
inline constexpr const char kDoorToggleMessage[] = "Toggle";
// Same text as the door's message but a constant of its own, so either receiver's method can be
// renamed alone. Lamp::Toggle answers to this name.
inline constexpr const char kLampToggleMessage[] = "Toggle";
inline constexpr const char kLiftResetMessage[] = "LiftReset";
inline constexpr const char kButtonClip[] = "Press";
inline constexpr const char kPromptClip[] = "Open";
// Looked up once by Lamp::Awake; the lamp works without its switching sounds when no such object
// is in the scene.
inline constexpr const char kSoundEffectsObject[] = "Sound Effects";
// Used only when a lamp's bulb field was left unassigned.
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

/// The trigger a used slerp lever raises on its own animator, shared with the other animated props.
inline constexpr const char kActionBTrigger[] = "ActionB";
inline constexpr const char kEndActivationStep[] = "EndActivation";
// Names SlerpLever::PlayEffect. Steps are passed to Invoke as text, so the compiler can't notice a
// renamed method: change the method and its text together.
inline constexpr const char kSlerpLeverLaterStep[] = "PlayEffect";
// Lamp::Toggle uses this text both to cancel and to schedule, and the two must agree or the old
// countdown would survive.
inline constexpr const char kLampTurnOffStep[] = "TurnOff";
// Names LocalRotaryLever::MakeReady, which ends that lever's cooldown.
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

// The pieces carry their own blanks because Concat adds none: prefix, message, middle and target
// give a line such as "Lever sends GoToB to " followed by the target.
inline constexpr const char kLeverSendPrefix[] = "Lever sends ";
inline constexpr const char kLeverSendMiddle[] = " to ";
inline constexpr const char kLeverNoTargetPrefix[] = "Lever ";
inline constexpr const char kLeverNoTargetSuffix[] = " has no target";
// Here the target's name follows the middle piece, so a Toggle message to an object named Door
// logs "Rotary lever sends Toggle to Door".
inline constexpr const char kRotarySendPrefix[] = "Rotary lever sends ";
inline constexpr const char kRotarySendMiddle[] = " to ";
// Ends in a colon and a blank because the name of the lever's own object comes last.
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
