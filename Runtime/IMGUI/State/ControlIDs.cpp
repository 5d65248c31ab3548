// Control IDs of a pass, their tab bookkeeping, keyboard focus movement and named controls.
#include "Runtime/IMGUI/Interface/ControlIDList.h"
#include "Runtime/IMGUI/State/GUIState.h"
#include "Runtime/Player/Input/InputEvent.h"

namespace
{
bool IsFocusable(int32_t focusType)
{
    return focusType == kGUIFocusKeyboard || focusType > kGUIFocusPassive;
}

int32_t CurrentWindowID(const GUIDisplayState&)
{
    // Windows come with the window list; outside one the ID is -1.
    return -1;
}
} // namespace

int32_t GetNextControlIDInList(ControlIDList& list, GUIDisplayState& state, int32_t hint, int32_t focusType,
                               const Rectf* rect)
{
    const InputEvent& event = *state.currentEvent;
    // The cursor stays put, so a used event does not cost the next live request its entry.
    if (event.type == kInputEventUsed)
        return -1;
    const bool focusable = IsFocusable(focusType);
    size_t matched = list.entries.size();
    // Searching from the cursor lets repeated hints keep separate entries: hints 7, 7, 9 match
    // entries 0, 1 and 2 on the next pass.
    for (size_t i = list.cursor; i < list.entries.size(); ++i)
        if (list.entries[i].hint == hint)
        {
            matched = i;
            break;
        }
    int32_t id;
    if (matched < list.entries.size() && list.entries[matched].id != 0)
    {
        id = list.entries[matched].id;
        // Entries the search skipped can't be matched again until the list is reset.
        list.cursor = matched + 1;
    }
    else
    {
        id = state.shared->nextControlID++;
        ControlIDEntry entry;
        entry.hint = hint;
        entry.id = id;
        entry.focusable = focusable ? 1 : 0;
        list.entries.push_back(entry);
        matched = list.entries.size() - 1;
        // With the cursor at the end, later requests of this pass append as well. A list with
        // hints 1, 2, 3 (IDs 1 to 3) asked for 1, 5, 3 gives 1, 4, 5.
        list.cursor = list.entries.size();
    }
    if (event.type == kInputEventKeyDown && state.enabled == 1 && focusable)
    {
        // Phase 1 lasts until the keyboard control is met, phase 2 waits for the focusable control
        // after it, and phase 3 leaves both neighbours settled. With focusable IDs 3 and 4 and the
        // keyboard on 4, previousFocusable is 3 and no next one is recorded.
        if (list.tabPhase == 1)
        {
            if (list.firstFocusable == -1)
                list.firstFocusable = id;
            if (id == state.keyboardControl)
            {
                list.tabPhase = 2;
                list.hasKeyboardControl = true;
            }
            else
                list.previousFocusable = id;
        }
        else if (list.tabPhase == 2)
        {
            list.nextFocusable = id;
            list.tabPhase = 3;
        }
        list.lastFocusable = id;
    }
    // A layout event leaves the rectangle stored by an earlier event in place.
    if (rect != nullptr && event.type != kInputEventLayout && event.type != kInputEventUsed && focusable)
        list.entries[matched].rect = *rect;
    return id;
}

namespace
{
int32_t ControlIDFor(GUIDisplayState& state, int32_t hint, int32_t focusType, const Rectf* rect)
{
    if (state.currentIDList == nullptr)
        return state.shared->nextControlID++;
    const int32_t id = GetNextControlIDInList(*state.currentIDList, state, hint, focusType, rect);
    // A passive request leaves the pending name waiting for a later control.
    if (focusType == kGUIFocusPassive)
        return id;
    if (!state.pendingControlName.empty())
    {
        RegisterNamedControl(state, state.pendingControlName, id, CurrentWindowID(state));
        state.pendingControlName.clear();
    }
    return id;
}
} // namespace

int32_t GetControlID(GUIDisplayState& state, int32_t hint, int32_t focusType)
{
    return ControlIDFor(state, hint, focusType, nullptr);
}

int32_t GetControlID(GUIDisplayState& state, int32_t hint, int32_t focusType, const Rectf& rect)
{
    return ControlIDFor(state, hint, focusType, &rect);
}

// Relies on the bookkeeping that a key-down pass over these same lists leaves behind, run with the
// current keyboardControl.
int32_t FindNextKeyboardControl(ControlIDList* const* lists, size_t count, bool forward)
{
    if (count == 0)
        return 0;
    size_t q = count;
    for (size_t i = 0; i < count; ++i)
        if (lists[i]->hasKeyboardControl)
        {
            q = i;
            break;
        }
    if (forward)
    {
        if (q < count && lists[q]->nextFocusable != -1)
            return lists[q]->nextFocusable;
        // The search begins after list q and wraps, reaching q itself last, so a single list can
        // wrap onto its own first control. With lists {1} and {3, 4} and the keyboard on 4, start
        // is 2, 2 % 2 is list 0, and the result is 1.
        const size_t start = q < count ? q + 1 : 0;
        for (size_t step = 0; step < count; ++step)
        {
            const ControlIDList* list = lists[(start + step) % count];
            if (list->firstFocusable != -1)
                return list->firstFocusable;
        }
        return 0;
    }
    if (q < count && lists[q]->previousFocusable != -1)
        return lists[q]->previousFocusable;
    // q + count - 1 stands for the list before q without size_t dropping below zero: q 0 of 2
    // gives 1, the last list.
    const size_t start = q < count ? q + count - 1 : count - 1;
    for (size_t step = 0; step < count; ++step)
    {
        const ControlIDList* list = lists[(start + count - step) % count];
        if (list->lastFocusable != -1)
            return list->lastFocusable;
    }
    return 0;
}

void RegisterNamedControl(GUIDisplayState& state, const std::string& name, int32_t id, int32_t windowID)
{
    if (state.namedControls == nullptr)
        state.namedControls = new NamedControlMap();
    NamedControlMap& map = *state.namedControls;
    // A control has one name at a time: naming ID 2 "other" removes its earlier "field". erase
    // returns the following iterator, so the loop stays valid while it removes.
    for (auto it = map.begin(); it != map.end();)
        it = it->second.controlID == id ? map.erase(it) : std::next(it);
    map[name] = NamedControl{id, windowID};
}
