// The hazards' names from the game's data: the death scripts' animator parameters, the capture trap's, the
// bombs' and the traps' children, triggers, steps and log lines.
#pragma once

namespace Game::Data
{
/// The death scripts' animator parameters: the player's death and revive triggers and the bool a marker object
/// switches on.
inline constexpr const char kDeathTrigger[] = "Death";
inline constexpr const char kReviveTrigger[] = "Revive";
inline constexpr const char kSignalBool[] = "Signal";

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
} // namespace Game::Data
