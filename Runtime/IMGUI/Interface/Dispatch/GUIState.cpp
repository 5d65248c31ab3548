// The display's GUI state, the start and end of a behaviour's pass, control IDs and the push button.
#include "Runtime/IMGUI/Interface/Dispatch/GUIState.h"

GUIDisplayState& GetGUIDisplayState()
{
    static GUIDisplayState state;
    return state;
}

void BeginBehaviourGUI(GUIDisplayState& state, const void* owner)
{
    state.color = ColorRGBA{1.0f, 1.0f, 1.0f, 1.0f};
    state.depth = 1;
    state.passDepth += 1;
    state.passOwner = owner;
    state.nextControlIndex = 0;
}

void EndBehaviourGUI(GUIDisplayState& state)
{
    state.passDepth -= 1;
    state.passOwner = nullptr;
}

int32_t GetNextControlID(GUIDisplayState& state)
{
    return state.nextControlIndex++;
}

bool GUIButtonBehaviour(GUIDisplayState& state, float x, float y, float width, float height)
{
    const int32_t id = GetNextControlID(state);
    const bool hot = state.hotOwner != nullptr && state.hotOwner == state.passOwner && state.hotIndex == id;
    const Vector2f at = state.mousePosition;
    // Written so that a rectangle or position that is not a number is never inside.
    const bool inside = at.x >= x && at.x < x + width && at.y >= y && at.y < y + height;
    switch (state.eventType)
    {
    case GUIEventType::kMouseDown:
        if (inside && state.passOwner != nullptr)
        {
            state.hotOwner = state.passOwner;
            state.hotIndex = id;
            state.eventType = GUIEventType::kUsed;
        }
        return false;
    case GUIEventType::kMouseUp:
        if (!hot)
            return false;
        state.hotOwner = nullptr;
        state.eventType = GUIEventType::kUsed;
        return inside;
    case GUIEventType::kMouseDrag:
        if (hot)
            state.eventType = GUIEventType::kUsed;
        return false;
    default:
        return false;
    }
}
