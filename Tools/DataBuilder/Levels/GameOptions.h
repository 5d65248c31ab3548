// The game's options scene ("Options"), reached by its door in the menu room: one screen-space canvas over the
// scene's music, worked by pointer, keys and pad. A "Music" toggle switches the music's source on and off, a
// toggle group picks one of "Quiet", "Normal" and "Loud", the "Music volume" slider sets the source's volume,
// a whole-number "Speed" slider runs from 0 to 10 and the "Keys" scroll view lists the game's keys; the
// "Level select" and "Back" buttons load the level select and the menu. The first toggle starts selected.
// The entries: a "Name" field (a person's name, its hint "Your name") whose end of edit shows the name in a
// label above, a "Code" field of four hidden digits and a "Start at" drop-down list of the four levels. A click
// on the "Credits" picture shows the credits' panel over everything, and a click on the panel hides it.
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
/// The credits' picture, and its panel over the left half's controls.
inline constexpr Vector2f kCreditsCentre{140.0f, -210.0f};
inline constexpr Vector2f kCreditsSize{160.0f, 120.0f};
inline constexpr Vector2f kCreditsPanelCentre{-260.0f, 40.0f};
inline constexpr Vector2f kCreditsPanelSize{480.0f, 280.0f};
/// The entries' rows ("Name", "Code", "Start at"), the first at the top, each the next one's height below:
/// their captions at the left, their controls at the right; the name's label above them.
inline constexpr Vector2f kEntryCaptionCentre{265.0f, -170.0f};
inline constexpr Vector2f kEntryCaptionSize{90.0f, 36.0f};
inline constexpr Vector2f kEntryCentre{400.0f, -170.0f};
inline constexpr Vector2f kEntrySize{180.0f, 36.0f};
inline constexpr float kEntryStep = 40.0f;
inline constexpr Vector2f kNameLabelCentre{360.0f, -125.0f};
inline constexpr Vector2f kNameLabelSize{260.0f, 36.0f};
} // namespace GameOptionsLayout

/// Builds the options scene into `level` (a builder sharing the game's scripts); `audio` gives the music (none
/// without it), `sprites` the labels' font (no texts are drawn without it). False (logged) on failure.
bool BuildGameOptions(LevelBuilder& level, const GameAudioClips* audio, LevelSprites* sprites);
