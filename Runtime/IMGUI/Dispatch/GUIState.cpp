// The display's GUI state and the start and end of a behaviour's pass.
#include "Runtime/IMGUI/Dispatch/GUIState.h"

GUIDisplayState& GetGUIDisplayState()
{
    static GUIDisplayState state;
    return state;
}

void BeginBehaviourGUI(GUIDisplayState& state)
{
    state.color = ColorRGBA{1.0f, 1.0f, 1.0f, 1.0f};
    state.depth = 1;
    state.passDepth += 1;
}

void EndBehaviourGUI(GUIDisplayState& state)
{
    state.passDepth -= 1;
}
