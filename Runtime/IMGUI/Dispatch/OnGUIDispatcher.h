// OnGUIDispatcher: the behaviours with an OnGUI method and the dispatch of one GUI event to them on its
// display. Every event runs the layout pass over the layout behaviours, which gives each its depth; input
// events then go front to back (lowest depth first) and stop at the first behaviour that uses them, the
// repaint goes back to front. The display's windows lie in front of the behaviours at depth 1 or more and
// behind those below. A display keeps its keyboard control and windows between events in its focus record;
// tab and shift-tab move it over the behaviours' (or the focused window's) focusable controls. Behaviours are
// reached through the calls the module installs, so the dispatcher never holds a pointer across a call that
// may destroy a behaviour. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Allocator/PoolAllocator.h"
#include "Runtime/IMGUI/State/GUIState.h"
#include "Runtime/Objects/Behaviours/BaseBehaviourManager.h"
#include "Runtime/Objects/Registry/ObjectTypes.h"
#include "Runtime/Player/Input/InputEvent.h"

struct ControlIDList;

/// The dispatcher's way to a registered behaviour, known by its GUI list node.
struct GUIBehaviourCalls
{
    /// The displays (bit per display) the behaviour's OnGUI receives.
    int32_t (*displayMask)(UpdateListNode& node) = nullptr;
    /// Whether it takes part in the layout pass ("useGUILayout").
    bool (*usesGUILayout)(UpdateListNode& node) = nullptr;
    /// Runs its OnGUI for the current event of `display`; whether the event was used.
    bool (*runOnGUI)(UpdateListNode& node, int32_t layoutKind, int32_t skinMode, int32_t display) = nullptr;
    ControlIDList& (*controlIDList)(UpdateListNode& node) = nullptr;
    /// A key for the behaviour that outlives it, and the node of a still registered behaviour by that key
    /// (null once it left the list or was destroyed).
    InstanceID (*keyOf)(UpdateListNode& node) = nullptr;
    UpdateListNode* (*nodeOf)(InstanceID key) = nullptr;
    /// The node of the user-authorisation dialog while it shows, else null; may be left null.
    UpdateListNode* (*authorizationDialog)() = nullptr;
    /// Tells the managed mouse-event sender that the GUI took the pointer; may be left null.
    void (*mouseMoved)() = nullptr;
};

/// What a display keeps between events.
struct KeyboardFocusRecord
{
    int32_t keyboardControl = 0;
    int32_t keyboardFocusVisible = 1;
    GUIWindowList* windows = nullptr;
    NamedControlMap* namedControls = nullptr;
};

class OnGUIDispatcher
{
public:
    OnGUIDispatcher();
    OnGUIDispatcher(const OnGUIDispatcher&) = delete;
    OnGUIDispatcher& operator=(const OnGUIDispatcher&) = delete;
    /// Unlinks every member; touches no behaviour.
    ~OnGUIDispatcher();

    void SetBehaviourCalls(const GUIBehaviourCalls& calls) { m_Calls = calls; }
    /// Links the node at the end of the list; a linked node is unlinked first (so it moves to the end).
    void RegisterGUIBehaviour(UpdateListNode& node);
    size_t GetBehaviourCount() const;

    /// Sends `event` to the members on its display (front to back for input, else back to front) and writes
    /// the type the display's current event has afterwards into it (12 when used). The GUI states must exist.
    void DispatchGUIEvent(InputEvent& event, bool frontToBack);
    /// The frame's queued events of the player's queue; those a member used leave the queue.
    void ProcessQueuedGUIEvents();
    /// The display's repaint, built from its last queued event.
    void RepaintGUI(int32_t display);

    bool GetMouseUsed() const { return m_MouseUsed; }
    float GetLastInputTime(int32_t display) const;
    KeyboardFocusRecord& GetKeyboardFocusRecord(int32_t display) { return m_Focus[ClampDisplay(display)]; }
    /// Forgets the displays' last events, input times and focus records.
    void ResetDisplays();

private:
    struct Entry
    {
        Entry* previous;
        Entry* next;
        int32_t depth;
        InstanceID key;
    };
    static int32_t ClampDisplay(int32_t display);
    void ClearSortedList();
    void AppendSorted(int32_t depth, InstanceID key);
    void SortByDepth();
    bool RunEntry(const Entry& entry, int32_t display);
    void CollectCandidates(int32_t display, GUIDisplayState& state);
    void StoreFocus(int32_t display, GUIDisplayState& state);

    UpdateListNode m_List;
    bool m_MouseUsed = false;
    Entry m_Sorted;
    size_t m_SortedCount = 0;
    PoolAllocator* m_Pool = nullptr;
    float m_LastInputTime[kMaxGUIDisplays] = {};
    InputEvent m_LastEvent[kMaxGUIDisplays];
    KeyboardFocusRecord m_Focus[kMaxGUIDisplays];
    GUIBehaviourCalls m_Calls;
    // Reused per event, so a dispatch allocates nothing in steady state.
    std::vector<InstanceID> m_LayoutCandidates;
    std::vector<Entry*> m_SortScratch;
    std::vector<ControlIDList*> m_TabLists;
    std::vector<int32_t> m_UsedIndices;
};

/// The module's dispatcher; null before CreateOnGUIDispatcher.
OnGUIDispatcher* GetOnGUIDispatcherPtr();
OnGUIDispatcher& CreateOnGUIDispatcher();
void DestroyOnGUIDispatcher();
