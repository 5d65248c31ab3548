// The push button over the display state's control IDs and the shared hot control.
#include "Runtime/IMGUI/Module/GUIButton.h"

#include "Runtime/IMGUI/State/GUIState.h"
#include "Runtime/Player/Input/InputEvent.h"

namespace
{
/// The ID hint of the push button.
constexpr int32_t kButtonHint = 0x42544e;
} // namespace

bool GUIButtonBehaviour(GUIDisplayState& state, float x, float y, float width, float height)
{
    const int32_t id = GetControlID(state, kButtonHint, kGUIFocusPassive);
    InputEvent& event = *state.currentEvent;
    GUISharedState& shared = *state.shared;
    const float px = event.mousePosition[0], py = event.mousePosition[1];
    // Written so that a rectangle or position that is not a number is never inside.
    const bool inside = px >= x && px < x + width && py >= y && py < y + height;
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
        if (id <= 0 || shared.hotControl != id)
            return false;
        shared.hotControl = 0;
        event.type = kInputEventUsed;
        return inside;
    case kInputEventMouseDrag:
        if (id > 0 && shared.hotControl == id)
            event.type = kInputEventUsed;
        return false;
    default:
        return false;
    }
}
