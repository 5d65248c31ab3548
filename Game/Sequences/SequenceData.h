// The cutscene director's names from the game's data: its cues, log lines, the scenes its last steps load,
// its animator parameters and steps.
#pragma once

#include "Game/GameData.h"

namespace Game::Data
{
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
} // namespace Game::Data
