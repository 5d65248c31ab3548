// The OnGUI passes: layout to learn each behaviour's depth, then input front to back or repaint back to front.
#include "Runtime/IMGUI/Interface/Dispatch/OnGUIDispatcher.h"

#include <algorithm>

#include "Runtime/IMGUI/Interface/Dispatch/GUIState.h"

// The list is circular with m_List as its sentinel: empty means it links to itself, so linking and
// walking need no null checks.
OnGUIDispatcher::OnGUIDispatcher()
{
    m_List.previous = m_List.next = &m_List;
}

OnGUIDispatcher::~OnGUIDispatcher()
{
    while (m_List.next != &m_List)
        m_List.next->RemoveFromList();
    m_List.previous = m_List.next = nullptr;
}

void OnGUIDispatcher::RegisterGUIBehaviour(UpdateListNode& node)
{
    // A node still linked elsewhere would leave its old neighbours pointing at it, so it is
    // unlinked before its links are overwritten.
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

bool OnGUIDispatcher::IsMember(const UpdateListNode* wanted) const
{
    // Members are few (the behaviours with OnGUI); a walk keeps a node that left, or whose behaviour was
    // destroyed, from being touched.
    for (const UpdateListNode* node = m_List.next; node != &m_List; node = node->next)
        if (node == wanted)
            return true;
    return false;
}

bool OnGUIDispatcher::RunMember(UpdateListNode& node)
{
    GUIDisplayState& state = GetGUIDisplayState();
    const int32_t passDepth = state.passDepth;
    BeginBehaviourGUI(state, &node);
    // m_Run stands first so that the behaviour runs even when the event already reads as used; the
    // type is then read as the run left it.
    const bool used = m_Run(node) || state.eventType == GUIEventType::kUsed;
    EndBehaviourGUI(state);
    // Puts the depth back to its value before the pass, even if the run left passes unbalanced.
    state.passDepth = passDepth;
    return used;
}

int32_t OnGUIDispatcher::DispatchGUIEvent(int32_t eventType, bool frontToBack)
{
    GUIDisplayState& state = GetGUIDisplayState();
    state.eventType = eventType;
    if (m_Run == nullptr || m_List.next == &m_List || eventType == GUIEventType::kMouseMove)
        return state.eventType;

    // OnGUI code may change the list while it runs, so the passes walk a copy; a node registered
    // meanwhile waits for the next event.
    std::vector<UpdateListNode*> candidates;
    for (UpdateListNode* node = m_List.next; node != &m_List; node = node->next)
        candidates.push_back(node);

    // Layout: every member, in list order, giving the depth it left set.
    std::vector<Entry> entries;
    entries.reserve(candidates.size());
    for (UpdateListNode* node : candidates)
    {
        if (!IsMember(node))
            continue;
        // Set again for each member, since the one before may have left the type as kUsed.
        state.eventType = GUIEventType::kLayout;
        RunMember(*node);
        // EndBehaviourGUI leaves state.depth alone, so it still holds what this member set, or 1.
        entries.push_back(Entry{state.depth, node});
    }
    // Stable, so equal depths keep list order: A, B, C with depths 1, 0, 1 become B, A, C; input
    // tries B first and the repaint draws C, A, B.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.depth < b.depth; });
    state.eventType = eventType;

    if (frontToBack)
    {
        for (const Entry& entry : entries)
            if (IsMember(entry.node) && RunMember(*entry.node))
            {
                // m_Run can report use without changing the type, and callers look only at the
                // returned type.
                state.eventType = GUIEventType::kUsed;
                break;
            }
    }
    else
    {
        for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        {
            if (IsMember(it->node))
                RunMember(*it->node);
            // A member that marks the repaint used must not hide it from those drawn after it.
            state.eventType = eventType;
        }
    }
    return state.eventType;
}

std::vector<size_t> OnGUIDispatcher::ProcessQueuedGUIEvents(const std::vector<int32_t>& eventTypes)
{
    std::vector<size_t> used;
    for (size_t i = 0; i < eventTypes.size(); ++i)
        if (eventTypes[i] != GUIEventType::kMouseMove && DispatchGUIEvent(eventTypes[i], true) == GUIEventType::kUsed)
            used.push_back(i);
    return used;
}

void OnGUIDispatcher::RepaintGUI()
{
    DispatchGUIEvent(GUIEventType::kRepaint, false);
}

OnGUIDispatcher& GetOnGUIDispatcher()
{
    static OnGUIDispatcher dispatcher;
    return dispatcher;
}
