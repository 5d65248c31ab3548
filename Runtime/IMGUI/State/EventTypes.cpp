// The event type a script or a control sees, from the raw type, the GUI's enabled flag, the pointer's place
// in the clip area and the hot and keyboard controls.
#include "Runtime/IMGUI/State/GUIState.h"
#include "Runtime/Player/Input/InputEvent.h"

namespace
{
bool IsPositional(int64_t t)
{
    return t == kInputEventMouseDown || t == kInputEventMouseUp || t == kInputEventDragUpdated ||
           t == kInputEventDragPerform || t == kInputEventNeverQueued;
}
} // namespace

int32_t GetEventTypeFiltered(const GUIDisplayState& state, const InputEvent& event)
{
    const int64_t t = event.type;
    if (state.enabled != 0)
        return !state.clip.mouseInside && IsPositional(t) ? int32_t(kInputEventIgnore) : int32_t(t);
    if (t == kInputEventRepaint || t == kInputEventLayout || t == kInputEventUsed)
        return int32_t(t);
    return int32_t(kInputEventIgnore);
}

int32_t GetEventTypeForControl(const GUIDisplayState& state, const InputEvent& event, int32_t id)
{
    const int32_t hot = state.shared != nullptr ? state.shared->hotControl : 0;
    if (hot == 0)
        return GetEventTypeFiltered(state, event);
    const int64_t t = event.type;
    if (t >= kInputEventRepaint)
        return int32_t(t);
    if (state.enabled == 0)
        return int32_t(kInputEventIgnore);
    if (t >= kInputEventKeyDown)
        return state.clip.mouseInside || id == hot || id == state.keyboardControl ? int32_t(t)
                                                                                  : int32_t(kInputEventIgnore);
    return state.clip.mouseInside || id == hot ? int32_t(t) : int32_t(kInputEventIgnore);
}
