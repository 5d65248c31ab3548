// The window list: declarations, focus, moves and rect queries, the depth sort, the window under the pointer,
// one window's call, and the window passes around the behaviours.
#include "Runtime/IMGUI/GUIWindows/GUIWindows.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/IMGUI/Clip/GUIClipStack.h"
#include "Runtime/IMGUI/State/GUIState.h"
#include "Runtime/Player/Input/InputEvent.h"

namespace
{
// Each callback is tested for null before it is called, so the list also works with none
// installed.
GUIWindowCalls gCalls;

// Zeroes the handles after releasing them, so a second call on the same record releases nothing
// twice.
void ReleaseHandles(GUIWindowHandles& handles)
{
    if (gCalls.releaseHandle != nullptr)
        for (ScriptingGCHandle* handle : {&handles.function, &handles.skin, &handles.style})
            if (*handle != 0)
                gCalls.releaseHandle(*handle);
    handles = GUIWindowHandles{};
}

void DestroyRecord(GUIWindowRecord* window)
{
    if (window == nullptr)
        return;
    ReleaseHandles(window->handles);
    delete window;
}

// The right and bottom edges are outside: x 0 with width 100 holds 0 but not 100. Two windows side
// by side therefore never both claim the shared edge, and an empty rectangle holds no point.
bool Holds(const Rectf& rect, float x, float y)
{
    return x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height;
}

bool IsFinite(const Rectf& rect)
{
    return std::isfinite(rect.x) && std::isfinite(rect.y) && std::isfinite(rect.width) && std::isfinite(rect.height);
}

// A record is either in the list or the modal window, never both, so the two places are searched
// in turn.
GUIWindowRecord* FindWindow(GUIWindowList& list, int32_t id)
{
    for (GUIWindowRecord* window : list.windows)
        if (window->windowID == id)
            return window;
    if (list.modalWindow != nullptr && list.modalWindow->windowID == id)
        return list.modalWindow;
    return nullptr;
}

// Depth 0 is the front. Renumbering after the sort keeps depths dense, so a window given -1 moves
// ahead of the rest: depths 0, 1, -1 order the third window first and become 0, 1, 2. The stable
// sort keeps the existing order among equal depths.
void SortWindows(GUIWindowList& list)
{
    std::stable_sort(list.windows.begin(), list.windows.end(),
                     [](const GUIWindowRecord* a, const GUIWindowRecord* b) { return a->depth < b->depth; });
    for (size_t i = 0; i < list.windows.size(); ++i)
        list.windows[i]->depth = int32_t(i);
    list.needsSort = false;
}

/// Whether the event's pointer, seen through the window's matrix, lies in the window.
bool PointerIn(GUIDisplayState& state, const GUIWindowRecord& window)
{
    // The matrix change is tried on a copy of the event, and the clip's matrix and inverse are put
    // back, so testing a window leaves the real event and the clip matrices as they were.
    InputEvent copy = *state.currentEvent;
    const Matrix4x4f matrix = state.clip.matrix, inverse = state.clip.inverse;
    GUIClipSetMatrix(state.clip, copy, window.matrix);
    state.clip.matrix = matrix;
    state.clip.inverse = inverse;
    return Holds(window.rect, copy.mousePosition[0], copy.mousePosition[1]);
}

// Returns the first hit, which is the frontmost only while the list is sorted by depth. The modal
// window is tried before the others.
GUIWindowRecord* FindWindowUnderMouse(GUIDisplayState& state, GUIWindowList& list)
{
    if (list.modalWindow != nullptr && PointerIn(state, *list.modalWindow))
        return list.modalWindow;
    for (GUIWindowRecord* window : list.windows)
        if (PointerIn(state, *window))
            return window;
    return nullptr;
}

/// The display state a window pass changes and puts back.
struct SavedState
{
    // Covers just what CallGUIWindow overwrites without restoring. Other effects of a window call,
    // such as mouseUsed, outlast the pass.
    explicit SavedState(const GUIDisplayState& state)
        : matrix(state.clip.matrix), inverse(state.clip.inverse), color(state.color),
          backgroundTint(state.backgroundTint), contentTint(state.contentTint), enabled(state.enabled)
    {
    }
    void Restore(GUIDisplayState& state) const
    {
        state.clip.matrix = matrix;
        state.clip.inverse = inverse;
        state.color = color;
        state.backgroundTint = backgroundTint;
        state.contentTint = contentTint;
        state.enabled = enabled;
    }
    Matrix4x4f matrix, inverse;
    ColorRGBA color, backgroundTint, contentTint;
    int32_t enabled;
};

// A zero function handle means the window has not been declared since its handles were last
// released; its record may still exist, but there is nothing to run.
void CallIfDeclared(GUIWindowRecord* window, GUIDisplayState& state)
{
    if (window != nullptr && window->handles.function != 0)
        CallGUIWindow(*window, state);
}

int32_t HotControl(const GUIDisplayState& state)
{
    return state.shared != nullptr ? state.shared->hotControl : 0;
}

void SetHoverAllowed(GUIDisplayState& state, bool allowed)
{
    if (state.shared != nullptr)
        state.shared->hoverAllowed = allowed ? 1 : 0;
}
} // namespace

// Releasing goes through the installed callbacks, so they must still be usable when the list is
// destroyed. The modal window is not in the vector and is freed separately.
GUIWindowList::~GUIWindowList()
{
    for (GUIWindowRecord* window : windows)
        DestroyRecord(window);
    DestroyRecord(modalWindow);
}

void SetGUIWindowCalls(const GUIWindowCalls& calls)
{
    gCalls = calls;
}

// Takes over the handles on every path: they are either stored in the record or released before
// returning. The window's function does not run here; the record is filled for the Begin and End
// passes, which call it later.
Rectf DoGUIWindow(GUIDisplayState& state, int32_t id, const Rectf& rect, const GUIWindowHandles& handles,
                  const GUIWindowTitle& title, bool forceRect, bool modal)
{
    // A copy, because releasing clears the handles and the parameter is const.
    GUIWindowHandles given = handles;
    if (state.windows == nullptr)
        state.windows = new GUIWindowList();
    GUIWindowList& list = *state.windows;
    // Refusing nested declarations also keeps the list from changing while a pass is walking it.
    if (list.windowBeingCalled != nullptr)
    {
        ErrorString("GUI Error: You called GUI.Window inside a another window's function. Ensure to call it in a "
                    "OnGUI code path.");
        ReleaseHandles(given);
        return Rectf{};
    }
    GUIWindowRecord* window = FindWindow(list, id);
    if (window == nullptr)
    {
        // Rejected before a record is made, so the second modal window leaves no trace in the
        // list.
        if (modal && list.modalWindow != nullptr)
        {
            ErrorString("You cannot show two modal windows at once");
            ReleaseHandles(given);
            return rect;
        }
        window = new GUIWindowRecord();
        window->windowID = id;
        window->matrix.SetIdentity();
        if (modal)
            list.modalWindow = window;
        else
        {
            list.windows.push_back(window);
            list.needsSort = true;
        }
    }
    else if (modal && window != list.modalWindow)
    {
        // The window stays an ordinary one here, and its declaration is still recorded below.
        if (list.modalWindow != nullptr)
            ErrorString("Attempting to show modal windows at once; the newer windows will not be modal");
        else
        {
            // The search cannot fail: the window was found by ID and is not the modal one, so it
            // is in the vector. Only the pointer moves; the record lives on.
            list.windows.erase(std::find(list.windows.begin(), list.windows.end(), window));
            list.modalWindow = window;
            list.needsSort = true;
        }
    }
    // A move outranks the next declared rectangle, once. If the window was moved from x 10 to 40
    // and the script still passes 10, the record keeps 40 and returns it, so the script can pass
    // 40 next time.
    if (window->moved)
        window->moved = false;
    else if (IsFinite(rect))
        window->rect = rect;
    else
    {
        ErrorString("GUI.Window: the window's rectangle is not finite; an empty one at the origin is used");
        window->rect = Rectf{};
    }
    window->title = title;
    // The previous declaration's handles must go before the assignment overwrites them.
    ReleaseHandles(window->handles);
    window->handles = given;
    // Without this mark EndGUIWindows deletes the window at the end of the layout event.
    window->usedThisFrame = true;
    // The colours, matrix and enabled flag are kept as they are now, because the state may differ
    // by the time the function runs.
    window->enabled = state.enabled;
    window->color = state.color;
    window->backgroundTint = state.backgroundTint;
    window->contentTint = state.contentTint;
    window->matrix = state.clip.matrix;
    window->forceRect = forceRect;
    return window->rect;
}

// While a modal window exists, only that window can be given the focus. The ID is not checked
// here; the layout pass clears a focus that names no window.
void FocusGUIWindow(GUIDisplayState& state, int32_t id)
{
    GUIWindowList* list = state.windows;
    if (list != nullptr && (list->modalWindow == nullptr || list->modalWindow->windowID == id))
        list->focusedWindow = id;
}

void MoveGUIWindow(GUIDisplayState& state, int32_t id, const Rectf& rect)
{
    if (state.windows == nullptr || !IsFinite(rect))
        return;
    GUIWindowRecord* window = FindWindow(*state.windows, id);
    // An unchanged rectangle must not set the flag, or the next declared rectangle would be
    // ignored for no reason.
    if (window != nullptr && !(window->rect == rect))
    {
        window->rect = rect;
        window->moved = true;
    }
}

Rectf GetGUIWindowRect(GUIDisplayState& state, int32_t id)
{
    GUIWindowRecord* window = state.windows != nullptr ? FindWindow(*state.windows, id) : nullptr;
    return window != nullptr ? window->rect : Rectf{};
}

// Needs a window list and a current event. The colours, enabled flag and clip matrix it sets are
// not put back here; the Begin and End passes do that with SavedState.
void CallGUIWindow(GUIWindowRecord& window, GUIDisplayState& state)
{
    GUIWindowList& list = *state.windows;
    InputEvent& event = *state.currentEvent;
    state.color = window.color;
    state.backgroundTint = window.backgroundTint;
    state.contentTint = window.contentTint;
    state.enabled = window.enabled;
    GUIClipSetMatrix(state.clip, event, window.matrix);
    // From here until it is cleared below, DoGUIWindow refuses new declarations.
    list.windowBeingCalled = &window;
    const bool repaint = event.type == kInputEventRepaint;
    // Read after the window's matrix is set and before its clip is pushed, so the pointer and the
    // rectangle are in the same space.
    const bool pointerInside = Holds(window.rect, event.mousePosition[0], event.mousePosition[1]);
    if (repaint && pointerInside)
        state.mouseUsed = 1;
    const int32_t keptFocusVisible = state.keyboardFocusVisible;
    ControlIDList* keptList = state.currentIDList;
    BeginBehaviourGUI(state, window.idList);
    const bool focused = list.focusedWindow == window.windowID;
    // Drawn ahead of the clip and the function, so the window's contents land on top of it.
    if (repaint && window.handles.style != 0 && gCalls.drawBackground != nullptr)
        gCalls.drawBackground(window, state, pointerInside, focused);
    GUIClipPush(state.clip, event, window.rect, Vector2f{0.0f, 0.0f}, Vector2f{0.0f, 0.0f}, false);
    // Only the focused window may show keyboard focus; the earlier value returns once the call is
    // over.
    state.keyboardFocusVisible = focused ? 1 : 0;
    if (gCalls.runFunction != nullptr)
        gCalls.runFunction(window, state);
    EndBehaviourGUI(state);
    state.currentIDList = keptList;
    GUIClipPop(state.clip, event);
    list.windowBeingCalled = nullptr;
    state.keyboardFocusVisible = keptFocusVisible;
}

// Offers input to the windows before the behaviours get it. At most one window is called, chosen
// by the event type; layout and repaint call none here, as EndGUIWindows runs the windows for
// those.
void BeginGUIWindows(GUIDisplayState& state, bool setupClip, bool ignoreModal)
{
    if (state.windows == nullptr)
        return;
    GUIWindowList& list = *state.windows;
    const SavedState saved(state);
    InputEvent& event = *state.currentEvent;
    if (setupClip)
        GUIClipBeginPass(state.clip, event);
    // Must precede the pointer searches, which rely on front-to-back order.
    if (list.needsSort)
        SortWindows(list);
    GUIWindowRecord* modal = ignoreModal ? nullptr : list.modalWindow;
    GUIWindowRecord* target = nullptr;
    const int64_t type = event.type;
    switch (type)
    {
    case kInputEventMouseDown:
        // A press outside all windows leaves none focused.
        list.focusedWindow = -1;
        target = modal != nullptr ? modal : FindWindowUnderMouse(state, list);
        if (target != nullptr)
        {
            // Lower than any sorted depth, so the sort brings the pressed window to the front and
            // renumbers the rest.
            target->depth = -1;
            list.focusedWindow = target->windowID;
            SortWindows(list);
        }
        break;
    case kInputEventMouseUp:
    case kInputEventMouseMove:
    case kInputEventMouseDrag:
        // While a control is hot, the focused window keeps receiving the pointer even outside its
        // rectangle, so a drag can continue past the edge.
        target = modal != nullptr                ? modal
                 : HotControl(state) != 0        ? FindWindow(list, list.focusedWindow)
                                                 : FindWindowUnderMouse(state, list);
        break;
    case kInputEventScrollWheel:
    case kInputEventDragUpdated:
    case kInputEventDragPerform:
    case kInputEventDragExited:
        target = modal != nullptr ? modal : FindWindowUnderMouse(state, list);
        break;
    case kInputEventRepaint:
        // The behaviours' pass that follows begins afresh: nothing to put back.
        SetHoverAllowed(state, modal == nullptr && FindWindowUnderMouse(state, list) == nullptr);
        return;
    // Marks all windows unused; the declarations made before EndGUIWindows set the mark again, and
    // windows left without it are deleted there.
    case kInputEventLayout:
        for (GUIWindowRecord* window : list.windows)
            window->usedThisFrame = false;
        if (!ignoreModal && list.modalWindow != nullptr)
            list.modalWindow->usedThisFrame = false;
        break;
    default:
        target = modal != nullptr ? modal : FindWindow(list, list.focusedWindow);
        break;
    }
    CallIfDeclared(target, state);
    if (modal != nullptr)
    {
        // Hides pointer input from whatever handles the event after a modal window. Releases,
        // moves and drags pass through while a control is still hot. The type saved before the
        // call is tested because the window's function may have changed the event's.
        const bool pointer = type == kInputEventMouseUp || type == kInputEventMouseMove || type == kInputEventMouseDrag;
        if (type == kInputEventMouseDown || type == kInputEventScrollWheel || (pointer && HotControl(state) == 0))
            event.type = kInputEventIgnore;
    }
    saved.Restore(state);
    if (setupClip)
        GUIClipEndPass(state.clip, event);
}

// Runs every declared window for layout and repaint, and deletes the windows no longer declared.
// For other events it only releases handles, since BeginGUIWindows has already delivered the
// input.
void EndGUIWindows(GUIDisplayState& state, bool ignoreModal)
{
    if (state.windows == nullptr)
        return;
    GUIWindowList& list = *state.windows;
    const SavedState saved(state);
    const int64_t type = state.currentEvent->type;
    if (type == kInputEventRepaint)
    {
        // A modal window becomes the target but is not in the list, so no window in the loop below
        // is allowed hover.
        GUIWindowRecord* target =
            list.modalWindow != nullptr ? list.modalWindow : FindWindowUnderMouse(state, list);
        // Back to front, so depth 0 is painted last and ends up on top. The test decrements first:
        // three windows give 2, 1, 0 without the unsigned index running below zero.
        for (size_t i = list.windows.size(); i-- > 0;)
        {
            GUIWindowRecord* window = list.windows[i];
            SetHoverAllowed(state, window == target && list.modalWindow == nullptr);
            CallIfDeclared(window, state);
        }
        SetHoverAllowed(state, ignoreModal || list.modalWindow == nullptr);
    }
    else if (type == kInputEventLayout)
    {
        // Walking backwards keeps the remaining indices valid: after index 1 of three is erased,
        // the next one looked at is 0.
        for (size_t i = list.windows.size(); i-- > 0;)
            if (!list.windows[i]->usedThisFrame)
            {
                DestroyRecord(list.windows[i]);
                list.windows.erase(list.windows.begin() + std::ptrdiff_t(i));
                list.needsSort = true;
            }
        // Runs after the removals, so a deleted window from the list cannot keep the focus.
        if (FindWindow(list, list.focusedWindow) == nullptr)
            list.focusedWindow = -1;
        if (!ignoreModal && list.modalWindow != nullptr && !list.modalWindow->usedThisFrame)
        {
            DestroyRecord(list.modalWindow);
            list.modalWindow = nullptr;
        }
        // Closes the gaps left by removals: depths 0 and 2 become 0 and 1.
        if (list.needsSort)
            SortWindows(list);
        if (!ignoreModal)
            CallIfDeclared(list.modalWindow, state);
        for (size_t i = 0; i < list.windows.size(); ++i)
            CallIfDeclared(list.windows[i], state);
    }
    saved.Restore(state);
    // Layout keeps the handles for the event that follows it. With a modal window that is not
    // ignored, they are also kept, so RepaintModalGUIWindow can still call it and then release
    // them.
    if (type != kInputEventLayout && !(list.modalWindow != nullptr && !ignoreModal))
        ReleaseGUIWindowHandles(list);
}

// Draws the modal window in a separate step after EndGUIWindows, which does not paint it, so it
// covers the other windows.
void RepaintModalGUIWindow(GUIDisplayState& state)
{
    if (state.windows == nullptr)
        return;
    GUIWindowList& list = *state.windows;
    const int64_t type = state.currentEvent->type;
    if (type == kInputEventRepaint)
    {
        SetHoverAllowed(state, true);
        CallIfDeclared(list.modalWindow, state);
    }
    if (type != kInputEventLayout)
        ReleaseGUIWindowHandles(list);
}

// The records stay with their rectangles and depths; only the handles go. Until DoGUIWindow stores
// new ones, CallIfDeclared passes these windows over.
void ReleaseGUIWindowHandles(GUIWindowList& list)
{
    for (GUIWindowRecord* window : list.windows)
        ReleaseHandles(window->handles);
    if (list.modalWindow != nullptr)
        ReleaseHandles(list.modalWindow->handles);
}
