// GUI windows: the window list of one display (records in depth order, front first, the focused window, the
// window being called, a modal window), the declaration a script makes during OnGUI, focus, moves and rect
// queries, and the window passes the dispatcher runs before (input) and after (repaint, layout) the
// behaviours. A window's function, skin and style are managed objects held by handles that the declaration
// takes and every non-layout event releases; the module installs the calls that draw a window's background
// and run its function. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/IMGUI/Interface/ControlIDList.h"
#include "Runtime/Objects/Registry/ObjectTypes.h"
#include "Runtime/Objects/Services/ScriptingTypes.h"

struct GUIDisplayState;

/// A window's title as it was declared.
struct GUIWindowTitle
{
    std::u16string text;
    std::u16string tooltip;
    InstanceID image = kInstanceIDNone;
};

/// The managed objects a declaration hands over, each as a handle (0 for none).
struct GUIWindowHandles
{
    ScriptingGCHandle function = 0;
    ScriptingGCHandle skin = 0;
    ScriptingGCHandle style = 0;
};

struct GUIWindowRecord
{
    int32_t windowID = 0;
    ControlIDList idList;
    Rectf rect;
    /// -1 for a new window; its place in the list after a sort.
    int32_t depth = -1;
    GUIWindowTitle title;
    bool usedThisFrame = false;
    bool moved = false;
    bool forceRect = false;
    GUIWindowHandles handles;
    ColorRGBA color{1.0f, 1.0f, 1.0f, 1.0f};
    ColorRGBA backgroundTint{1.0f, 1.0f, 1.0f, 1.0f};
    ColorRGBA contentTint{1.0f, 1.0f, 1.0f, 1.0f};
    Matrix4x4f matrix;
    int32_t enabled = 1;
};

struct GUIWindowList
{
    /// Owned; front first.
    std::vector<GUIWindowRecord*> windows;
    int32_t focusedWindow = -1;
    bool needsSort = false;
    GUIWindowRecord* windowBeingCalled = nullptr;
    /// Owned, not in `windows`; null for none.
    GUIWindowRecord* modalWindow = nullptr;

    GUIWindowList() = default;
    GUIWindowList(const GUIWindowList&) = delete;
    GUIWindowList& operator=(const GUIWindowList&) = delete;
    /// Frees every record, releasing its handles.
    ~GUIWindowList();
};

/// What the module installs: the draw of a window's background (a repaint, the style handle held), the run of
/// its function through the managed side (its own errors handled there), and the release of a handle.
struct GUIWindowCalls
{
    void (*drawBackground)(const GUIWindowRecord& window, GUIDisplayState& state, bool hover, bool on) = nullptr;
    void (*runFunction)(GUIWindowRecord& window, GUIDisplayState& state) = nullptr;
    void (*releaseHandle)(ScriptingGCHandle handle) = nullptr;
};
void SetGUIWindowCalls(const GUIWindowCalls& calls);

/// Declares window `id` for this frame on the state's list (made when missing) and gives the rectangle it
/// has: the stored one when a layout moved it, else `rect`. The handles are the list's from here on (released
/// at once when the declaration is refused). A declaration inside a window function is refused with a logged
/// error and (0, 0, 0, 0); a rectangle that is not finite is logged and taken as (0, 0, 0, 0).
Rectf DoGUIWindow(GUIDisplayState& state, int32_t id, const Rectf& rect, const GUIWindowHandles& handles,
                  const GUIWindowTitle& title, bool forceRect, bool modal);
/// Focuses window `id` (not bringing it to the front), unless another window is modal.
void FocusGUIWindow(GUIDisplayState& state, int32_t id);
/// Stores `rect` in window `id` when it differs and marks it moved; nothing without such a window.
void MoveGUIWindow(GUIDisplayState& state, int32_t id, const Rectf& rect);
/// Window `id`'s rectangle; (0, 0, 0, 0) without such a window.
Rectf GetGUIWindowRect(GUIDisplayState& state, int32_t id);

/// Before the behaviours: the input goes to the window it concerns (a press focuses and raises the window under
/// the pointer), a layout clears every window's used mark, a repaint only decides hover.
void BeginGUIWindows(GUIDisplayState& state, bool setupClip, bool ignoreModal);
/// After the behaviours: a repaint draws the windows back to front; a layout drops the windows not declared
/// since the last one and runs every window's function for layout. Handles are released after other events.
void EndGUIWindows(GUIDisplayState& state, bool ignoreModal);
/// The modal window's repaint, last of all.
void RepaintModalGUIWindow(GUIDisplayState& state);
/// Runs one window: its colours, matrix, control IDs, background, clip and function.
void CallGUIWindow(GUIWindowRecord& window, GUIDisplayState& state);
/// Releases the function, skin and style handles of every window and of the modal window.
void ReleaseGUIWindowHandles(GUIWindowList& list);
