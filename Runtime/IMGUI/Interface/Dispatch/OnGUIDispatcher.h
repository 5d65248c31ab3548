// OnGUIDispatcher: the list of behaviours with an OnGUI method and the passes that send one GUI event to
// them. Every event first runs a layout pass over all behaviours, which gives each its depth; input events
// then go front to back (lowest depth first) and stop at the first behaviour that uses them, and the repaint
// goes back to front, so the frontmost GUI is drawn last. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Objects/Behaviours/BaseBehaviourManager.h"

class OnGUIDispatcher
{
public:
    /// Runs the OnGUI of the behaviour owning `node` for the display state's current event; true when the
    /// behaviour used the event. Installed by the scripting layer.
    using RunOnGUIFunction = bool (*)(UpdateListNode& node);

    OnGUIDispatcher();
    OnGUIDispatcher(const OnGUIDispatcher&) = delete;
    OnGUIDispatcher& operator=(const OnGUIDispatcher&) = delete;
    /// Unlinks every member; touches no behaviour.
    ~OnGUIDispatcher();

    void SetRunOnGUI(RunOnGUIFunction run) { m_Run = run; }
    /// Links the node at the end of the list; a linked node is unlinked first (so it moves to the end).
    void RegisterGUIBehaviour(UpdateListNode& node);
    size_t GetBehaviourCount() const;

    /// Sends one event of `eventType` to the members: the layout pass, then front to back for input
    /// (`frontToBack`) or back to front for the repaint. Pointer moves are not sent. A member that leaves the
    /// list during the passes is not called again. Returns the event's type afterwards (kUsed when used).
    int32_t DispatchGUIEvent(int32_t eventType, bool frontToBack);

    /// The frame's queued input events, in order; returns the indices of those a member used.
    std::vector<size_t> ProcessQueuedGUIEvents(const std::vector<int32_t>& eventTypes);
    /// The frame's one repaint event, after the cameras.
    void RepaintGUI();

private:
    struct Entry
    {
        int32_t depth;
        UpdateListNode* node;
    };
    bool IsMember(const UpdateListNode* node) const;
    bool RunMember(UpdateListNode& node);

    UpdateListNode m_List;
    RunOnGUIFunction m_Run = nullptr;
};

/// The module's dispatcher.
OnGUIDispatcher& GetOnGUIDispatcher();
