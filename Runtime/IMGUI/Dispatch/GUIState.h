// The state a GUI pass works on: the current event's type, the tint colour and the draw depth that GUI calls
// made from OnGUI read and write, and the start and end of one behaviour's pass. Main thread only.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/ColorRGBA.h"

/// The GUI event types the dispatcher and the GUI calls tell apart.
namespace GUIEventType
{
enum : int32_t
{
    kMouseDown = 0,
    kMouseUp = 1,
    kMouseMove = 2,
    kKeyDown = 4,
    kRepaint = 7,
    kLayout = 8,
    kUsed = 12,
};
}

struct GUIDisplayState
{
    /// The GUI tint colour; white at the start of every behaviour's pass.
    ColorRGBA color{1.0f, 1.0f, 1.0f, 1.0f};
    /// The draw depth of the running behaviour's GUI: 1 at the start of its pass, lower is in front.
    int32_t depth = 0;
    /// The type of the event being dispatched; kUsed once a control has used it.
    int32_t eventType = GUIEventType::kRepaint;
    /// The number of behaviour passes running.
    int32_t passDepth = 0;
};

/// The one display's GUI state.
GUIDisplayState& GetGUIDisplayState();

/// Starts a behaviour's pass: white tint, depth 1.
void BeginBehaviourGUI(GUIDisplayState& state);
void EndBehaviourGUI(GUIDisplayState& state);
