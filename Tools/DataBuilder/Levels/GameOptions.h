// The game's options scene ("Options"), reached by its door in the menu room: one screen-space canvas over the
// scene's music, worked by pointer, keys and pad. A "Music" toggle switches the music's source on and off, a
// toggle group picks one of "Quiet", "Normal" and "Loud", the "Music volume" slider sets the source's volume,
// a whole-number "Speed" slider runs from 0 to 10 and the "Keys" scroll view lists the game's keys; the
// "Level select" and "Back" buttons load the level select and the menu. The first toggle starts selected.
// Two places on the canvas stay empty for controls of their own: the credits' picture and the entry fields.
#pragma once

#include "Runtime/Core/Math/Vector2f.h"

class GameAudioClips;
class LevelBuilder;
class LevelSprites;

/// Where the options' parts sit on the canvas, in units of its reference resolution from its centre.
namespace GameOptionsLayout
{
inline constexpr Vector2f kTitleCentre{0.0f, 270.0f};
inline constexpr Vector2f kMusicToggleCentre{-300.0f, 190.0f};
/// The group's toggles, the first at the top, each the next one's height below.
inline constexpr Vector2f kLoudnessCentre{-300.0f, 120.0f};
inline constexpr float kLoudnessStep = 60.0f;
inline constexpr Vector2f kToggleSize{300.0f, 48.0f};
inline constexpr Vector2f kVolumeLabelCentre{-300.0f, -60.0f};
inline constexpr Vector2f kVolumeSliderCentre{-300.0f, -100.0f};
inline constexpr Vector2f kSpeedLabelCentre{-300.0f, -150.0f};
inline constexpr Vector2f kSpeedSliderCentre{-300.0f, -190.0f};
inline constexpr Vector2f kSliderSize{300.0f, 40.0f};
inline constexpr Vector2f kLevelSelectCentre{-390.0f, -270.0f};
inline constexpr Vector2f kBackCentre{-150.0f, -270.0f};
inline constexpr Vector2f kButtonSize{220.0f, 60.0f};
inline constexpr Vector2f kKeysLabelCentre{250.0f, 240.0f};
inline constexpr Vector2f kKeysCentre{250.0f, 60.0f};
inline constexpr Vector2f kKeysSize{380.0f, 300.0f};
inline constexpr float kKeysRowHeight = 40.0f;
/// The empty places: the credits' picture and the entry fields (text fields and a drop-down list).
inline constexpr Vector2f kCreditsCentre{140.0f, -210.0f};
inline constexpr Vector2f kCreditsSize{160.0f, 120.0f};
inline constexpr Vector2f kEntriesCentre{360.0f, -210.0f};
inline constexpr Vector2f kEntriesSize{260.0f, 120.0f};
} // namespace GameOptionsLayout

/// Builds the options scene into `level` (a builder sharing the game's scripts); `audio` gives the music (none
/// without it), `sprites` the labels' font (no texts are drawn without it). False (logged) on failure.
bool BuildGameOptions(LevelBuilder& level, const GameAudioClips* audio, LevelSprites* sprites);
