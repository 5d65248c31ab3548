// The immediate-mode GUI's test scene (scene "GUIControls"): an orthographic main camera clearing to a plain
// colour and nothing else. Whatever shows comes from the OnGUI code of a behaviour the test tree adds to the
// scene (its controls drawn over the clear colour, so their pixels follow from the skin's colours alone).
#pragma once

class LevelBuilder;

namespace GUIControlsScene
{
inline constexpr const char kSceneName[] = "GUIControls";
/// The main camera's clear colour.
inline constexpr float kClearColour[3] = {0.2f, 0.3f, 0.4f};
} // namespace GUIControlsScene

/// Builds the scene into `level` (a builder sharing the game's scripts). False (logged) when something could
/// not be made.
bool BuildGUIControlsScene(LevelBuilder& level);
