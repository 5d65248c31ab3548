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
/// The caption of the camera shake's test button.
inline constexpr const char kTestShakeButton[] = "Test Shake";

/// The player's child that dips on landing and eases back: the animated child that draws the character (so its
/// picture dips), which the capture trap also takes as the caged sprite.
inline constexpr const char kDipChildName[] = "Sprite";
/// Steps the player controllers schedule by name.
inline constexpr const char kLoseJumpGraceStep[] = "LoseJumpGrace";
inline constexpr const char kEndGestureStep[] = "EndGesture";
inline constexpr const char kResetJumpStep[] = "ResetJump";
inline constexpr const char kReleaseActionClaimStep[] = "ReleaseActionClaim";

/// The player character's animator parameters, which the controllers set and the character's controller asset
/// declares.
inline constexpr const char kAnimatorFacing[] = "Facing";
inline constexpr const char kAnimatorGrounded[] = "Grounded";
inline constexpr const char kAnimatorIndicator[] = "Indicator";
inline constexpr const char kAnimatorSelfPropelled[] = "SelfPropelled";
inline constexpr const char kAnimatorFrozen[] = "Frozen";
inline constexpr const char kAnimatorSpeed[] = "Speed";
inline constexpr const char kAnimatorVerticalSpeed[] = "VerticalSpeed";
inline constexpr const char kAnimatorLand[] = "Land";
inline constexpr const char kAnimatorJump[] = "Jump";
inline constexpr const char kAnimatorGesture[] = "Gesture";
inline constexpr const char kAnimatorIdleA[] = "IdleA";
inline constexpr const char kAnimatorIdleB[] = "IdleB";
/// States of the character's controller (layer 0) in which a land trigger still set is reset: the landing
/// itself, and the idle and run a walk off a ledge lands in without passing the fall.
inline constexpr const char kLandingState1[] = "Land";
inline constexpr const char kLandingState2[] = "Idle";
inline constexpr const char kLandingState3[] = "Run";

/// Animator parameters of the small trigger scripts: the bool switched on at start, the timed trap's fire
/// trigger and the player's bool inside a speed zone (the idle fidgets set the character's idle triggers).
inline constexpr const char kAtStartBool[] = "Active";
inline constexpr const char kTrapFireTrigger[] = "Fire";
inline constexpr const char kSpeedZoneBool[] = "Fast";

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
/// The screen fader's and the shared sound effects' objects.
inline constexpr const char kFaderName[] = "Screen Fader";
inline constexpr const char kSoundEffectsName[] = "Sound Effects";

/// The long-lived object carrying `GameCenterAchievements`, found by name by every script that unlocks one.
inline constexpr const char kAchievementsName[] = "Achievements";
/// Achievement ids.
inline constexpr const char kHundredDeathsAchievement[] = "deaths.hundred";
inline constexpr const char kCollectorAchievement[] = "collectibles.all";
/// The achievements the game lists with Game Center; reports of any other id are refused there.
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
inline constexpr const char kAchievementsMissingText[] = "No GameCenterAchievements on the achievements object";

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

/// The death scripts' animator parameters: the player's death and revive triggers and the bool a marker object
/// switches on.
inline constexpr const char kDeathTrigger[] = "Death";
inline constexpr const char kReviveTrigger[] = "Revive";
inline constexpr const char kSignalBool[] = "Signal";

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
inline constexpr const char kCounterMissingText[] = "No GameCenterAchievements for the collectible counter";
inline constexpr const char kSummaryText[] = "level progress: the game is complete";
inline constexpr const char kNoSummaryText[] = "level progress: the game is not complete";
inline constexpr const char kResetAchievementsDone[] = "progress: achievements reset";
inline constexpr const char kResetAchievementsFailed[] = "progress: achievements reset failed";
inline constexpr const char kClearSlotText[] = "progress: saved position cleared";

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
/// The fixed scene of the one-call loader.
inline constexpr const char kLoaderScene[] = "Credits";

/// The animator triggers of a scene door opening, a level item chosen and a collectible taken.
inline constexpr const char kDoorOpenTrigger[] = "Open";
inline constexpr const char kChooseTrigger[] = "Choose";
inline constexpr const char kCollectTrigger[] = "Collect";

/// Menu texts: the restart key, and the menu's, doors' and exits' log lines.
inline constexpr const char kRestartKey[] = "r";
inline constexpr const char kQuitText[] = "menu: quit";
inline constexpr const char kQuitOptionFormat[] = "menu: quit selected {0}";
inline constexpr const char kDoorLoadPrefix[] = "door: loading ";
inline constexpr const char kSceneTriggerText[] = "scene trigger: loading";
inline constexpr const char kExitMismatchPrefix[] = "The targets and messages of the level exit differ in length: ";
/// The door table: object names "Door1" ... "Door21" lead to the levels, then the menu and the title doors.
inline constexpr const char kMenuDoorName[] = "DoorMenu";
inline constexpr const char kTitleDoorName[] = "DoorTitle";
inline constexpr const char kLevelDoorPrefix[] = "Door";
} // namespace Game::Data

/// Interactables, levers and movers: the engine buttons beside the action, the messages and clips they use,
/// the marker and part children found by name, the steps they schedule by name and their log texts.
namespace Game::Data
{
inline constexpr const char kUseButton[] = "Fire3";
inline constexpr const char kInfoButton[] = "Fire2";
inline constexpr const char kVerticalAxis[] = "Vertical";
inline constexpr const char kSwitchMessage[] = "Switch";
/// What a use zone sends a control panel to open it.
inline constexpr const char kPanelOpenMessage[] = "OpenFor";
inline constexpr const char kLiftCallMessage[] = "GoToB";
inline constexpr const char kDoorToggleMessage[] = "Toggle";
inline constexpr const char kLampToggleMessage[] = "Toggle";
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

/// The trigger a used slerp lever raises on its own animator, shared with the other animated props.
inline constexpr const char kActionBTrigger[] = "ActionB";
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
/// The rotating tile board: the panel child, the solved message, the log line and the tiles' turn.
inline constexpr const char kTilePanelChild[] = "Panel";
inline constexpr const char kTileBoardSolvedMessage[] = "Toggle";
/// What a level sends the tile board to open its panel.
inline constexpr const char kTileBoardOpenMessage[] = "Open";
inline constexpr const char kTileBoardSolvedLog[] = "Tile board solved";
inline constexpr const char kEndTurnStep[] = "EndTurn";
/// A tile's quarter-turn triggers, one for each orientation it turns from (1 to 4).
inline constexpr const char kTileTurn1Trigger[] = "Turn1";
inline constexpr const char kTileTurn2Trigger[] = "Turn2";
inline constexpr const char kTileTurn3Trigger[] = "Turn3";
inline constexpr const char kTileTurn4Trigger[] = "Turn4";
inline constexpr const char kSolveStep[] = "Solve";
/// The tiles the board needs upright to be solved.
inline constexpr int kTileBoardTileCount = 25;
/// The capture trap: the cage point child, the zoom message, the end menu's log line and its steps.
inline constexpr const char kCagePointChild[] = "CagePoint";
/// The bool of the player's captured pose.
inline constexpr const char kCapturedBool[] = "Captured";
inline constexpr const char kZoomMessage[] = "SetTargetSize";
inline constexpr const char kEndMenuLog[] = "The game is over: end menu shown";
inline constexpr const char kNoControllerLog[] = "Capture trap found no player controller";
inline constexpr const char kClearBusyStep[] = "ClearBusy";
inline constexpr const char kShowEndMenuStep[] = "ShowEndMenu";
/// Bombs and traps: children and objects found by name, steps scheduled by name.
/// The traps' animator triggers: the press's stomp, a hit and the break of a wall or a hanging drop, a drop.
inline constexpr const char kStompTrigger[] = "Stomp";
inline constexpr const char kHitTrigger[] = "Hit";
inline constexpr const char kBreakTrigger[] = "Break";
inline constexpr const char kDropTrigger[] = "Drop";
inline constexpr const char kBombFlashChild[] = "Flash";
inline constexpr const char kDropGlowChild[] = "Glow";
inline constexpr const char kTurnMarkerName[] = "TurnMarker";
inline constexpr const char kArmStep[] = "Arm";
inline constexpr const char kExplodeStep[] = "Explode";
inline constexpr const char kHidePartsStep[] = "HideParts";
inline constexpr const char kHideFlashStep[] = "HideFlash";
inline constexpr const char kPlaySoundStep[] = "PlaySound";
inline constexpr const char kShakeCameraStep[] = "ShakeCamera";
inline constexpr const char kSendAllStep[] = "SendAll";
inline constexpr const char kAnimateAndShakeStep[] = "AnimateAndShake";
inline constexpr const char kPlayDropSoundStep[] = "PlayDropSound";
inline constexpr const char kReleaseDropStep[] = "ReleaseDrop";
/// The shared sound effect of a drop trap.
inline constexpr int kDropEffect = 2;
/// The cutscene director's cues: each sequence invokes these names at its times, and each names the step it
/// runs. The fade cues carry the death scripts' fade step names; C5 and C10 are the two focus steps.
inline constexpr const char kCueFadeOut[] = "FadeToBlack";    // CO
inline constexpr const char kCueFadeIn[] = "FadeFromBlack";   // CF
inline constexpr const char kCueM[] = "PlaceActorAtB";        // CM
inline constexpr const char kCue1[] = "PlaceActorAtA";
inline constexpr const char kCue2[] = "RaiseActors";
inline constexpr const char kCue3[] = "AnimateA";
inline constexpr const char kCue4[] = "PlayerPose";
inline constexpr const char kCue5[] = "FocusNear";
inline constexpr const char kCue6[] = "MoveFocusUp";
inline constexpr const char kCue7[] = "CueActorA";
inline constexpr const char kCue8[] = "Show1";
inline constexpr const char kCue9[] = "MoveFocusDown";
inline constexpr const char kCue10[] = "FocusFar";
inline constexpr const char kCue11[] = "EndSequence";
inline constexpr const char kCue12[] = "Show2";
inline constexpr const char kCue13[] = "RevealShow4";
inline constexpr const char kCue14[] = "PlayClip6";
inline constexpr const char kCue15[] = "TriggerPeriodic";
inline constexpr const char kCue16[] = "LoadFirstScene";
inline constexpr const char kCue17[] = "ZoomOut";
inline constexpr const char kCue18[] = "CueActorB";
inline constexpr const char kCue19[] = "RevealShow5";
inline constexpr const char kCue20[] = "LoadSecondScene";
inline constexpr const char kCue21[] = "PlayClip3";
/// The director's log lines and the scenes its last steps load.
inline constexpr const char kSequence1Log[] = "Sequence 1 starts";
inline constexpr const char kSequence2Log[] = "Sequence 2 starts";
inline constexpr const char kSequence3Log[] = "Sequence 3 starts";
inline constexpr const char kFocusNearLog[] = "FocusNear";
inline constexpr const char kFocusFarLog[] = "FocusFar";
inline constexpr const char kCutsceneFirstScene[] = "Menu";
inline constexpr const auto& kCutsceneSecondScene = kTitleScene;
/// The director's animator parameters: the raised bool of the second and third actors, the first actor's
/// bool and its two cue triggers, the player's pose bool; the periodic actor's trigger and its extra one.
inline constexpr const char kActorRaisedBool[] = "Raised";
inline constexpr const char kActorAnimateBool[] = "Animate";
inline constexpr const char kActorFirstTrigger[] = "CueA";
inline constexpr const char kActorSecondTrigger[] = "CueB";
inline constexpr const char kPlayerPoseBool[] = "Pose";
inline constexpr const char kPeriodicTrigger[] = "Periodic";
inline constexpr const char kPeriodicExtraTrigger[] = "Extra";
/// The periodic trigger's first tick and its step.
inline constexpr const char kTickStep[] = "Tick";
/// The shared sound effect of the director's second actor cue.
inline constexpr int kCutsceneEffect = 6;
/// The puzzle resetters: the names the nine rebuilt pieces carry (their prefabs' copies), the respawner's
/// piece child, the reset's log line and steps.
inline constexpr const char kResetPieceNames[9][16] = {"Piece1(Clone)", "Piece2(Clone)", "Piece3(Clone)",
                                                       "Piece4(Clone)", "Piece5(Clone)", "Piece6(Clone)",
                                                       "Piece7(Clone)", "Piece8(Clone)", "Piece9(Clone)"};
inline constexpr int kResetPasses = 100;
inline constexpr const char kRespawnPieceChild[] = "Piece";
/// The rider's riding pose, which a carrier's respawn clears.
inline constexpr const char kRidingBool[] = "Riding";
inline constexpr const char kPuzzleResetLog[] = "Puzzle pieces rebuilt";
inline constexpr const char kResetLevelStep[] = "ResetLevel";
inline constexpr const char kRebuildStep[] = "Rebuild";
inline constexpr const char kRespawnStep[] = "Respawn";
/// The tile cursor's log line when it closes the board.
inline constexpr const char kTileCursorBackLog[] = "Tile cursor closes the board";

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
inline constexpr const char kWaterWavesRefused[] = "Water: more sine components than 64 are refused; the water has none";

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

/// The numbered-tile puzzle: the message its tiles send with their names, its steps run by name, its log
/// lines, and the close-up zone's prompt log before the shown state.
inline constexpr const char kReceiveNumberMessage[] = "ReceiveNumber";
inline constexpr const char kResetPuzzleStep[] = "ResetPuzzle";
inline constexpr const char kDestroySelfStep[] = "DestroySelf";
inline constexpr const char kSequenceSolvedLog[] = "Number puzzle solved";
inline constexpr const char kShowSolvedLog[] = "Show solved ";
inline constexpr const char kTilesClosedLog[] = "Number panel closed";
inline constexpr const char kCloseUpPromptLog[] = "Close-up prompt ";
/// The lock panel: the two knob buttons' object names (knob A's first), the drum tiles' tag the wrap trigger
/// looks for, and the grid cursor's log line when it closes its panel.
inline constexpr const char kKnobButtonA[] = "Knob Button A";
inline constexpr const char kKnobButtonB[] = "Knob Button B";
inline constexpr const char kDrumTileTag[] = "DrumTile";
inline constexpr const char kGridCursorBackLog[] = "Grid cursor closes the panel";
inline constexpr const char kPanelCursorBackLog[] = "Panel cursor leaves the close-up";
/// The check button's right-colour line and its three scheduled steps.
inline constexpr const char kLockCheckRightLog[] = "Lock check: the drums read right";
inline constexpr const char kResetColourStep[] = "ResetColour";
inline constexpr const char kClosePanelStep[] = "ClosePanel";
inline constexpr const char kOpenDoorStep[] = "OpenDoor";
} // namespace Game::Data
