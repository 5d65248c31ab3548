// DirectorManager: the one process-wide director. It advances every registered graph's time in the two time
// steps, walks the trees of each of the seven update phases and runs the players' phase callbacks, and owns
// the registry of script-created playables, the script-callback table and the request queues.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <vector>

#include "Runtime/Animation/Director/DirectorTypes.h"
#include "Runtime/Animation/Director/PlayableTraversal.h"
#include "Runtime/Animation/Director/ScriptPlayableCallbacks.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Threads/LockFreeStack.h"

/// Points the nine director hooks of the player loop at the manager's time steps and phase walks.
void InstallDirectorPlayerLoopHooks();

class DirectorManager
{
public:
    /// Installs the nine player-loop hooks and the reset on the engine's after-unload lists.
    DirectorManager();
    /// Drains the graph requests, resets and frees the pooled port records; the hooks stay installed.
    ~DirectorManager();
    DirectorManager(const DirectorManager&) = delete;
    DirectorManager& operator=(const DirectorManager&) = delete;

    /// Adds the graph to its time list and its players' items to the phase lists and callback groups. During a
    /// phase the graph waits until the phase is over: no list a phase walks grows under it.
    void RegisterGraph(DirectorGraph* graph);
    /// Removes the graph and all its items at once (or drops its waiting registration); nothing when it is in
    /// no time list.
    void UnregisterGraph(DirectorGraph* graph);
    /// Asks for the graph's removal (and, when released, its freeing) at the start of the next phase.
    void QueueGraphUnregister(DirectorGraph* graph);
    /// Unregisters at once every graph of the normal-update list this player is the only player of.
    void RemovePlayer(const DirectorPlayer* player);

    /// Once per frame before the fixed steps: restocks the port pool and advances the normal-update graphs.
    void TimeStep();
    /// At the start of every fixed step: advances the fixed-update graphs by the fixed delta.
    void FixedTimeStep();
    /// Drains the queues, walks the phase's trees (PrepareFrame) and runs its callback groups.
    void EvaluatePhase(int32_t phase);
    /// Forgets every script class and deletes every script-created playable.
    void Reset();

    /// A new unique playable id.
    int32_t GenerateUniqueId();
    /// The 1-based callback entry of a managed playable class, or -1 when it overrides nothing.
    int16_t ResolveScriptCallbacks(ScriptingClassPtr klass);
    const ScriptPlayableCallbacks* GetScriptCallbacks(int16_t index) const;
    void QueuePlayableAdd(Playable* playable);
    void QueuePlayableDelete(Playable* playable);
    /// Moves queued playables into the live list, then deletes the queued ones.
    void ProcessPlayableQueues();

    /// Walks one item's tree with PrepareFrame and notes a topology change.
    static void PrepareItem(GraphEvaluationItem& item);

    // Read access for the tests and the module list.
    const dynamic_array<GraphEvaluationItem>& GetParallelItems(int32_t phase) const { return m_Parallel[phase]; }
    const dynamic_array<GraphEvaluationItem>& GetMainThreadItems(int32_t phase) const { return m_MainThread[phase]; }
    size_t GetCallbackGroupCount(int32_t phase) const { return m_Groups[phase].size(); }
    const dynamic_array<GraphEvaluationItem>& GetCallbackGroupItems(int32_t phase, size_t group) const
    {
        return m_Groups[phase][group].items;
    }
    const dynamic_array<DirectorGraph*>& GetNormalUpdateGraphs() const { return m_NormalGraphs; }
    const dynamic_array<DirectorGraph*>& GetFixedUpdateGraphs() const { return m_FixedGraphs; }
    const dynamic_array<Playable*>& GetLivePlayables() const { return m_LivePlayables; }
    size_t GetScriptClassCount() const { return m_ClassMap.size(); }

private:
    struct CallbackGroup
    {
        DirectorPhaseFunction function;
        dynamic_array<GraphEvaluationItem> items;
    };
    struct Request
    {
        LockFreeNode link;
        void* payload;
    };

    void PushRequest(LockFreeStack& stack, void* payload);
    void AddGraph(DirectorGraph* graph);
    /// Appends `item` to `list`, noting the slot in the item's graph.
    static void AddItem(dynamic_array<GraphEvaluationItem>& list, const GraphEvaluationItem& item);
    /// Swaps the item at `index` out of `list` and moves the slot of the item that takes its place.
    static void RemoveItemAt(dynamic_array<GraphEvaluationItem>& list, uint32_t index);
    void RemovePlayerIndex(DirectorGraph* graph);
    /// Registers the graphs that asked during the phase.
    void ProcessPendingRegistrations();
    void ProcessGraphReleases();
    void AdvanceGraphs(dynamic_array<DirectorGraph*>& graphs, bool fixed);

    dynamic_array<GraphEvaluationItem> m_Parallel[kDirectorPhaseCount];
    dynamic_array<GraphEvaluationItem> m_MainThread[kDirectorPhaseCount];
    /// A deque: the graphs keep pointers to the groups' item arrays.
    std::deque<CallbackGroup> m_Groups[kDirectorPhaseCount];
    dynamic_array<DirectorGraph*> m_NormalGraphs;
    dynamic_array<DirectorGraph*> m_FixedGraphs;
    std::map<ScriptingClassPtr, int16_t> m_ClassMap;
    dynamic_array<ScriptPlayableCallbacks> m_Callbacks;
    dynamic_array<Playable*> m_LivePlayables;
    /// Graphs registered while a phase ran, added once it is over.
    dynamic_array<DirectorGraph*> m_PendingRegistrations;
    /// Nonzero while a phase walks its lists.
    int32_t m_PhaseDepth = 0;

    LockFreeStack m_AddRequests;
    LockFreeStack m_DeleteRequests;
    LockFreeStack m_GraphRequests;
    std::atomic<int32_t> m_NextId{0};
    float m_DeltaTime = 0.0f;
    float m_UnscaledDeltaTime = 0.0f;
    float m_FixedDeltaTime = 0.0f;
    float m_TimeScale = 1.0f;
};

/// The director; exists from engine start-up to shutdown.
DirectorManager& GetDirectorManager();
/// Null before start-up and after shutdown.
DirectorManager* GetDirectorManagerPtr();
/// The PrepareFrame visitor of the phase walks and of binding.
PlayableTraversalVisitor MakeDirectorPrepareVisitor();
