// The state a GUI pass works on: the current event's type and pointer position, the tint colour and the draw
// depth that GUI calls made from OnGUI read and write, the control IDs of the running behaviour's pass and the
// control the pointer holds, and the start and end of one behaviour's pass. Main thread only.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Vector2f.h"

/// The GUI event types the dispatcher and the GUI calls tell apart.
namespace GUIEventType
{
enum : int32_t
{
    kMouseDown = 0,
    kMouseUp = 1,
    kMouseMove = 2,
    kMouseDrag = 3,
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
    /// The pointer position of the event being dispatched (GUI coordinates: pixels, y down from the top).
    Vector2f mousePosition{0.0f, 0.0f};
    /// The behaviour whose pass runs (a key only, never dereferenced) and the number of control IDs its pass
    /// has taken: a control is known by its behaviour and its place in that behaviour's pass, so it keeps its
    /// ID from event to event while the behaviour draws the same controls.
    const void* passOwner = nullptr;
    int32_t nextControlIndex = 0;
    /// The control the pointer was pressed on and is held by (owner and index); none while the owner is null.
    const void* hotOwner = nullptr;
    int32_t hotIndex = 0;
};

/// The one display's GUI state.
GUIDisplayState& GetGUIDisplayState();

/// Starts the pass of the behaviour known by `owner`: white tint, depth 1, its control IDs from the first.
void BeginBehaviourGUI(GUIDisplayState& state, const void* owner = nullptr);
void EndBehaviourGUI(GUIDisplayState& state);

/// The next control ID of the running pass.
int32_t GetNextControlID(GUIDisplayState& state);

/// The push button's reaction to the current event: a press inside the rectangle (left and top inclusive,
/// right and bottom exclusive) makes it the hot control and uses the event; a release while it is hot frees
/// the hot control and uses the event, and is the click when it lands inside; a drag while hot is used. A
/// used event leaves it alone. True in the event that clicks it.
bool GUIButtonBehaviour(GUIDisplayState& state, float x, float y, float width, float height);
