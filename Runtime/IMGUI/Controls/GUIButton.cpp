// The press-and-release state machine the button and the toggle share.
#include "Runtime/IMGUI/Controls/GUIButton.h"

#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/IMGUI/State/GUIState.h"
#include "Runtime/Player/Input/InputEvent.h"

namespace
{
// Passes the current event through one switch that both behaviours share and that keeps nothing of
// its own between calls. A press and its release arrive in separate calls, linked only by the ID
// left in the shared hot control, so a control must have the same ID in both.
constexpr uint16_t kSpaceCharacter = 32;

/// True in the event that clicks control `id`; draws it on a repaint.
bool ReactAsButton(GUIDisplayState& state, const Rectf& rect, int32_t id, bool on, const GUIControlDrawing& drawing)
{
    InputEvent& event = *state.currentEvent;
    GUISharedState& shared = *state.shared;
    const float px = event.mousePosition[0], py = event.mousePosition[1];
    // Written so that a rectangle or position that is not a number is never inside.
    const bool inside = px >= rect.x && px < rect.x + rect.width && py >= rect.y && py < rect.y + rect.height;
    switch (GetEventTypeForControl(state, event, id))
    {
    case kInputEventMouseDown:
        if (inside && id > 0)
        {
            shared.hotControl = id;
            event.type = kInputEventUsed;
        }
        return false;
    case kInputEventMouseUp:
        // A hot control of 0 means that nothing is held, so without the test on id a control with
        // ID 0 would match it.
        if (id <= 0 || shared.hotControl != id)
            return false;
        // Freed before the inside test, so that a release outside ends the press too, without a
        // click.
        shared.hotControl = 0;
        event.type = kInputEventUsed;
        if (inside)
            state.changed = 1;
        return inside;
    case kInputEventMouseDrag:
        if (id > 0 && shared.hotControl == id)
            event.type = kInputEventUsed;
        return false;
    case kInputEventKeyDown:
        // Clicks at once, with no hot control and wherever the pointer is.
        if (event.character != kSpaceCharacter || id <= 0 || state.keyboardControl != id)
            return false;
        event.type = kInputEventUsed;
        state.changed = 1;
        return true;
    case kInputEventRepaint:
        if (drawing.draw != nullptr)
            drawing.draw(drawing.context, state, rect, id, on);
        return false;
    default:
        return false;
    }
}
} // namespace

bool GUIButtonBehaviour(GUIDisplayState& state, const Rectf& rect, const GUIControlDrawing& drawing)
{
    const int32_t id = GetControlID(state, kGUIButtonHint, kGUIFocusNone, rect);
    return ReactAsButton(state, rect, id, false, drawing);
}

bool GUIToggleBehaviour(GUIDisplayState& state, const Rectf& rect, bool value, int32_t controlID,
                        const GUIControlDrawing& drawing)
{
    // The new value is only returned: with value true a click gives false, and the caller must
    // store it.
    return ReactAsButton(state, rect, controlID, value, drawing) ? !value : value;
}
