// The push button's reaction to the current event of a display state, the least native control the game's
// GUI calls need until the styled controls come.
#pragma once

struct GUIDisplayState;

/// Takes a control ID for the button and reacts to the current event as that control sees it: a press
/// inside the rectangle (left and top inclusive, right and bottom exclusive) makes it the hot control and
/// uses the event; a release while it is hot frees the hot control and uses the event, and is the click when
/// it lands inside; a drag while hot is used. True in the event that clicks it.
bool GUIButtonBehaviour(GUIDisplayState& state, float x, float y, float width, float height);
