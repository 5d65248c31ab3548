// The small trigger and sound scripts' names from the game's data: their animator parameters, steps, messages,
// the objects they answer to and their log lines.
#pragma once

namespace Game::Data
{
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
} // namespace Game::Data
