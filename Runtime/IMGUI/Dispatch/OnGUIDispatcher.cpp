// The dispatch of one GUI event: collect, layout, input front to back or repaint back to front, tab navigation,
// and the focus record stored back.
#include "Runtime/IMGUI/Dispatch/OnGUIDispatcher.h"

#include <algorithm>
#include <memory>

#include "Runtime/Core/Allocator/MemoryLabel.h"
#include "Runtime/IMGUI/Clip/GUIClipStack.h"
#include "Runtime/IMGUI/GUIWindows/GUIWindows.h"
#include "Runtime/IMGUI/Interface/ControlIDList.h"
#include "Runtime/Player/Input/GUIEventManager.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
// Turns one event into OnGUI calls on the registered behaviours, which are called only through the
// callbacks in m_Calls. The layout calls find each behaviour's depth, m_Sorted is built from
// those, and the input or repaint walk then goes over it. Between the steps behaviours are held by
// key and looked up again, because a call can take one away. A display's focus record is lent to
// its GUI state for the dispatch, so every way out must store it back.
std::unique_ptr<OnGUIDispatcher> gDispatcher;

/// Pool bubbles of the sorted list's nodes.
constexpr uint32_t kSortedPoolBubble = 0x8000;
} // namespace

OnGUIDispatcher::OnGUIDispatcher()
{
    m_List.previous = m_List.next = &m_List;
    m_Sorted.previous = m_Sorted.next = &m_Sorted;
    ResetDisplays();
}

OnGUIDispatcher::~OnGUIDispatcher()
{
    while (m_List.next != &m_List)
        m_List.next->RemoveFromList();
    m_List.previous = m_List.next = nullptr;
    // Must come before the pool is deleted, since the entries go back to it.
    ClearSortedList();
    delete m_Pool;
    for (KeyboardFocusRecord& record : m_Focus)
    {
        delete record.namedControls;
        delete record.windows;
    }
}

int32_t OnGUIDispatcher::ClampDisplay(int32_t display)
{
    return display < 0 || display >= kMaxGUIDisplays ? 0 : display;
}

void OnGUIDispatcher::ResetDisplays()
{
    for (int32_t i = 0; i < kMaxGUIDisplays; ++i)
    {
        m_LastEvent[i] = InputEvent(i);
        m_LastInputTime[i] = 0.0f;
        delete m_Focus[i].namedControls;
        delete m_Focus[i].windows;
        m_Focus[i] = KeyboardFocusRecord{};
    }
    m_MouseUsed = false;
}

float OnGUIDispatcher::GetLastInputTime(int32_t display) const
{
    return m_LastInputTime[ClampDisplay(display)];
}

void OnGUIDispatcher::RegisterGUIBehaviour(UpdateListNode& node)
{
    // Unlinking first makes a second registration move the node to the end instead of linking it
    // twice.
    node.RemoveFromList();
    node.previous = m_List.previous;
    node.next = &m_List;
    m_List.previous->next = &node;
    m_List.previous = &node;
}

size_t OnGUIDispatcher::GetBehaviourCount() const
{
    size_t count = 0;
    for (const UpdateListNode* node = m_List.next; node != &m_List; node = node->next)
        ++count;
    return count;
}

void OnGUIDispatcher::ClearSortedList()
{
    Entry* entry = m_Sorted.next;
    while (entry != &m_Sorted)
    {
        // Read before the block is freed. m_Pool is null until the first append, but then the list
        // is empty and the loop does not run.
        Entry* next = entry->next;
        m_Pool->Deallocate(entry);
        entry = next;
    }
    m_Sorted.previous = m_Sorted.next = &m_Sorted;
    m_SortedCount = 0;
}

void OnGUIDispatcher::AppendSorted(int32_t depth, InstanceID key)
{
    if (m_Pool == nullptr)
        m_Pool = new PoolAllocator(false, "mempoolalloc", sizeof(Entry), kSortedPoolBubble, kMemPoolAlloc);
    void* block = m_Pool->Allocate();
    // Without a block the behaviour is left out of the sorted list and gets no input or repaint
    // call in this dispatch.
    if (block == nullptr)
        return;
    Entry* entry = new (block) Entry{m_Sorted.previous, &m_Sorted, depth, key};
    m_Sorted.previous->next = entry;
    m_Sorted.previous = entry;
    ++m_SortedCount;
}

void OnGUIDispatcher::SortByDepth()
{
    m_SortScratch.clear();
    for (Entry* entry = m_Sorted.next; entry != &m_Sorted; entry = entry->next)
        m_SortScratch.push_back(entry);
    // Stable, so equal depths keep their layout order: A, B and C at depths 1, 0 and 1 become B,
    // A, C.
    std::stable_sort(m_SortScratch.begin(), m_SortScratch.end(),
                     [](const Entry* a, const Entry* b) { return a->depth < b->depth; });
    Entry* previous = &m_Sorted;
    for (Entry* entry : m_SortScratch)
    {
        previous->next = entry;
        entry->previous = previous;
        previous = entry;
    }
    previous->next = &m_Sorted;
    m_Sorted.previous = previous;
}

bool OnGUIDispatcher::RunEntry(const Entry& entry, int32_t display)
{
    // The node is looked up at each call, and a behaviour that has gone counts as not using the
    // event.
    UpdateListNode* node = m_Calls.nodeOf(entry.key);
    return node != nullptr && m_Calls.runOnGUI(*node, 1, 0, display);
}

// Splits the registered behaviours in two: those with GUI layout are noted by key for later, while
// those without are called at once, in list order, with the event as it is.
void OnGUIDispatcher::CollectCandidates(int32_t display, GUIDisplayState& state)
{
    m_LayoutCandidates.clear();
    if (m_Calls.authorizationDialog != nullptr)
        if (UpdateListNode* dialog = m_Calls.authorizationDialog())
        {
            // A showing dialog is the one candidate, so no other behaviour gets this event.
            m_LayoutCandidates.push_back(m_Calls.keyOf(*dialog));
            return;
        }
    // A cursor node rides the list behind the behaviour being called: whatever that call removes or adds,
    // the walk goes on from the cursor.
    UpdateListNode cursor;
    bool used = false;
    for (UpdateListNode* node = m_List.next; node != &m_List;)
    {
        const bool isCursor = node == &cursor;
        // Display 2 tests the bit of value 4 in the mask. The cursor is asked about first, as it
        // belongs to no behaviour that could give a mask.
        if (isCursor || (m_Calls.displayMask(*node) & (1 << display)) == 0)
        {
            node = node->next;
            continue;
        }
        if (m_Calls.usesGUILayout(*node))
        {
            m_LayoutCandidates.push_back(m_Calls.keyOf(*node));
            node = node->next;
            continue;
        }
        // Once the event is used, later behaviours without layout are skipped, but the walk goes
        // on to gather those with it.
        if (used)
        {
            node = node->next;
            continue;
        }
        cursor.RemoveFromList();
        cursor.previous = node;
        cursor.next = node->next;
        node->next->previous = &cursor;
        node->next = &cursor;
        used = m_Calls.runOnGUI(*node, 0, 0, display);
        // Taken from the cursor, not from the node just called, which may be off the list by now;
        // the cursor must still be linked here.
        node = cursor.next;
        cursor.RemoveFromList();
        if (used)
            state.currentEvent->type = kInputEventUsed;
    }
}

namespace
{
/// Moves what a display keeps between events from one side to the other; the window list and the named
/// controls are lent, so the giving side's pointers are cleared.
template <class From, class To>
void MoveFocus(From& from, To& to)
{
    to.keyboardControl = from.keyboardControl;
    to.keyboardFocusVisible = from.keyboardFocusVisible;
    to.windows = from.windows;
    to.namedControls = from.namedControls;
    from.windows = nullptr;
    from.namedControls = nullptr;
}
} // namespace

void OnGUIDispatcher::StoreFocus(int32_t display, GUIDisplayState& state)
{
    MoveFocus(state, m_Focus[display]);
    if (m_Focus[display].windows != nullptr)
        ReleaseGUIWindowHandles(*m_Focus[display].windows);
}

namespace
{
/// A window pass that needs a clip pass of its own around it; nothing while the display has no windows.
template <class Pass>
void WithinClipPass(GUIDisplayState& state, Pass pass)
{
    if (state.windows == nullptr)
        return;
    GUIClipBeginPass(state.clip, *state.currentEvent);
    pass();
    GUIClipEndPass(state.clip, *state.currentEvent);
}
} // namespace

void OnGUIDispatcher::DispatchGUIEvent(InputEvent& event, bool frontToBack)
{
    const int32_t d = ClampDisplay(event.displayIndex);
    GUIDisplayState& S = *GetGUIDisplayStatePtr(d);
    SetDisplayStateEvent(S, event);
    PushGUIDisplay(d);
    MoveFocus(m_Focus[d], S);
    S.pixelsPerPoint = 1.0f;
    S.clip.pixelsPerPoint = 1.0f;

    const bool dialogShowing = m_Calls.authorizationDialog != nullptr && m_Calls.authorizationDialog() != nullptr;
    // Nothing can run, yet the lent focus still goes back and the pushed display is popped.
    if (m_Calls.runOnGUI == nullptr || (!dialogShowing && m_List.next == &m_List))
    {
        StoreFocus(d, S);
        m_MouseUsed = false;
        PopGUIDisplay();
        event.type = S.currentEvent->type;
        return;
    }
    InputEvent& current = *S.currentEvent;
    if (const ScreenManager* screen = GetScreenManagerPtr(); screen != nullptr && screen->GetLockCursor() == 1)
        current.mousePosition[0] = current.mousePosition[1] = -10000.0f;

    int32_t tab = 0;
    // Decided before any behaviour runs, since a call can change the type. Shift alone sets the
    // direction: character 9 gives 1, and -1 with shift.
    if (current.type == kInputEventKeyDown && (current.character == 9 || current.character == 25))
        tab = (current.modifiers & kInputEventModifierShift) != 0 ? -1 : 1;

    CollectCandidates(d, S);
    ClearSortedList();

    const bool modal = S.windows != nullptr && S.windows->modalWindow != nullptr;
    // Layout: each candidate gives the depth it left set; the windows declared meanwhile are laid out after.
    if (!m_LayoutCandidates.empty())
    {
        // Put back after the layout. If the collecting step marked the event used, that is the
        // type restored, and the input walk is skipped.
        const int64_t type = current.type;
        current.type = kInputEventLayout;
        BeginGUIWindows(S, true, !modal);
        for (InstanceID key : m_LayoutCandidates)
        {
            current.type = kInputEventLayout;
            UpdateListNode* node = m_Calls.nodeOf(key);
            if (node == nullptr)
                continue;
            m_Calls.runOnGUI(*node, 1, 0, d);
            // The depth must be read before the next candidate runs, as that one may write the
            // same field.
            AppendSorted(S.depth, key);
        }
        current.type = kInputEventLayout;
        WithinClipPass(S, [&] { EndGUIWindows(S, !modal); });
        SortByDepth();
        current.type = type;
    }

    if (frontToBack)
    {
        S.mouseUsed = m_MouseUsed ? 1 : 0;
        // The windows take the input before the first entry at depth 1 or more (before the last entry when
        // none is, before every entry with a modal window).
        bool windowsDone = false;
        if (current.type != kInputEventUsed)
            for (Entry* entry = m_Sorted.next; entry != &m_Sorted; entry = entry->next)
            {
                // At depths -1, 0 and 2 the windows come with the entry at 2; at -3 and -1 with
                // the last, at -1.
                const bool windowsHere =
                    !windowsDone && (modal || entry->depth >= 1 || entry->next == &m_Sorted);
                if (windowsHere)
                    BeginGUIWindows(S, true, !modal);
                bool used = RunEntry(*entry, d) || current.type == kInputEventUsed;
                if (windowsHere)
                {
                    // Called even when the entry used the event, to match the begin above.
                    EndGUIWindows(S, !modal);
                    windowsDone = true;
                    used = used || current.type == kInputEventUsed;
                }
                if (used)
                {
                    current.type = kInputEventUsed;
                    break;
                }
            }
        const bool used = current.type == kInputEventUsed;
        // event keeps the type it came with until the end, while current shows what the calls made
        // of it. A press that nobody used takes the keyboard control away.
        if (event.type == kInputEventMouseDown && !used)
            S.keyboardControl = 0;
        if ((event.type == kInputEventMouseDown || event.type == kInputEventMouseUp) && used)
            S.mouseUsed = 1;
    }
    else
    {
        S.mouseUsed = 0;
        m_MouseUsed = false;
        const int64_t type = current.type;
        BeginGUIWindows(S, true, !modal);
        // The windows draw after the entry whose front neighbour lies below depth 1, or after the frontmost.
        bool windowsDone = false;
        // Backwards, so the lowest depth is drawn last and on top.
        for (Entry* entry = m_Sorted.previous; entry != &m_Sorted; entry = entry->previous)
        {
            RunEntry(*entry, d);
            // A call may change the type, and the next one must see a repaint again.
            current.type = type;
            // At depths 0, 1 and 2 the order is 2, 1, the windows, 0.
            if (!windowsDone && (entry->previous == &m_Sorted || entry->previous->depth < 1))
            {
                WithinClipPass(S, [&] { EndGUIWindows(S, !modal); });
                current.type = type;
                windowsDone = true;
            }
        }
        if (modal)
            WithinClipPass(S, [&] { RepaintModalGUIWindow(S); });
    }

    if (tab != 0 && current.type != kInputEventUsed && m_SortedCount != 0)
    {
        m_TabLists.clear();
        GUIWindowRecord* focused = nullptr;
        if (S.windows != nullptr && S.windows->focusedWindow != -1)
            for (GUIWindowRecord* window : S.windows->windows)
                if (window->windowID == S.windows->focusedWindow)
                    focused = window;
        // A focused window keeps tabbing to its own controls; otherwise the behaviours' lists
        // follow one another from front to back.
        if (focused != nullptr)
            m_TabLists.push_back(&focused->idList);
        else
            for (Entry* entry = m_Sorted.next; entry != &m_Sorted; entry = entry->next)
                if (UpdateListNode* node = m_Calls.nodeOf(entry->key))
                    m_TabLists.push_back(&m_Calls.controlIDList(*node));
        S.keyboardControl = FindNextKeyboardControl(m_TabLists.data(), m_TabLists.size(), tab > 0);
    }

    // Ends the loan after tabbing has set the keyboard control, so that the new one is stored.
    StoreFocus(d, S);
    m_MouseUsed = S.mouseUsed != 0;
    if (m_MouseUsed && m_Calls.mouseMoved != nullptr)
        m_Calls.mouseMoved();
    PopGUIDisplay();
    event.type = S.currentEvent->type;
}

void OnGUIDispatcher::ProcessQueuedGUIEvents()
{
    GUIEventManager* queue = GetGUIEventManagerPtr();
    if (queue == nullptr || !GUIStatesExist())
        return;
    // Keeps the newest event for RepaintGUI, mouse moves included, though the loop below does not
    // dispatch those.
    for (int32_t d = 0; d < kMaxGUIDisplays; ++d)
        if (const InputEvent* last = queue->FindLastEventForDisplay(d))
            m_LastEvent[d] = *last;
    m_UsedIndices.clear();
    for (int32_t i = 0; i < queue->GetEventCount(); ++i)
    {
        InputEvent copy = queue->GetEventAt(i);
        if (copy.type == kInputEventMouseMove)
            continue;
        // Noted before the dispatch, which can turn the type to used.
        if (copy.type == kInputEventMouseDown || copy.type == kInputEventMouseUp || copy.type == kInputEventKeyDown)
            if (const TimeManager* time = GetTimeManager())
                m_LastInputTime[ClampDisplay(copy.displayIndex)] = float(time->GetRealtime());
        DispatchGUIEvent(copy, true);
        if (copy.type == kInputEventUsed)
            m_UsedIndices.push_back(i);
    }
    // Removed from the back, so the earlier indices stay right: for 1 and 3, taking 1 out first
    // would move 3 to 2.
    for (auto it = m_UsedIndices.rbegin(); it != m_UsedIndices.rend(); ++it)
        queue->RemoveEventAt(*it);
}

void OnGUIDispatcher::RepaintGUI(int32_t display)
{
    // A display out of range is refused here, since clamping would repaint display 0 instead.
    if (!GUIStatesExist() || display < 0 || display >= kMaxGUIDisplays)
        return;
    InputEvent copy = m_LastEvent[display];
    copy.type = kInputEventRepaint;
    copy.displayIndex = display;
    DispatchGUIEvent(copy, false);
}

OnGUIDispatcher* GetOnGUIDispatcherPtr()
{
    return gDispatcher.get();
}

OnGUIDispatcher& CreateOnGUIDispatcher()
{
    // A second call returns the same dispatcher with its registered behaviours.
    if (gDispatcher == nullptr)
        gDispatcher = std::make_unique<OnGUIDispatcher>();
    return *gDispatcher;
}

void DestroyOnGUIDispatcher()
{
    gDispatcher.reset();
}
