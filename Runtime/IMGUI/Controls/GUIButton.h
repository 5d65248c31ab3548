// The push button and the toggle over the current event of a display state: one press-and-release state
// machine on the type the control sees, the shared hot control and the keyboard control. On a repaint each
// calls the drawing its caller gives, with the on flag (the toggle's value; never for the button).
#pragma once

#include <cstdint>

struct GUIDisplayState;
struct Rectf;

/// The control ID hint of the push button.
constexpr int32_t kGUIButtonHint = 2001146706;

/// What a control draws on a repaint: its rectangle, control ID and whether it is on.
struct GUIControlDrawing
{
    void (*draw)(void* context, GUIDisplayState& state, const Rectf& rect, int32_t controlID, bool on) = nullptr;
    void* context = nullptr;
};

/// Takes a control ID (the button hint, not focusable, with the rectangle) and reacts to the current event as
/// that control sees it: a press inside the rectangle (left and top inclusive, right and bottom exclusive)
/// makes it the hot control and uses the event; a release while hot frees the hot control and uses the event,
/// and is the click (with the GUI's changed flag) when it lands inside; a drag while hot is used; a space key
/// while it is the keyboard control is used and clicks. True in the event that clicks it.
bool GUIButtonBehaviour(GUIDisplayState& state, const Rectf& rect, const GUIControlDrawing& drawing);
/// The same state machine with the caller's control ID: the value flipped in the event that clicks it, else
/// `value`; drawn on when `value` is true.
bool GUIToggleBehaviour(GUIDisplayState& state, const Rectf& rect, bool value, int32_t controlID,
                        const GUIControlDrawing& drawing);
