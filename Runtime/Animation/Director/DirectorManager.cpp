/*
 * Drives registered graphs through the player loop: time hooks advance their clocks, and phase
 * hooks walk their playable trees and then call the players' phase callbacks. A graph sits in one
 * time list, and has an item per binding in a phase list and in callback groups; it records its
 * slots there so that removal needs no search. Graph removals and playable creation and deletion
 * arrive as requests on lock-free stacks and are applied at the start of a phase. Registrations
 * made during a phase wait until it is over, so the lists do not grow under a walk.
 */
#include "Runtime/Animation/Director/DirectorManager.h"

#include <algorithm>

#include "Runtime/Animation/Director/DirectorGraph.h"
#include "Runtime/Animation/Director/DirectorPlayer.h"
#include "Runtime/Animation/Director/Playable.h"
#include "Runtime/Animation/Director/PlayableConnections.h"
#include "Runtime/Core/Callbacks/EngineEventCallbacks.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Statics/RuntimeStatic.h"
#include "Runtime/Player/Loop/PlayerLoopHooks.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Scripting/Core/ScriptingClassQueries.h"

namespace
{
RuntimeStatic<DirectorManager> gDirectorManager(kMemDirector, "Director", "DirectorManager");

// Hooks are plain functions without arguments, so the phase number is baked in as a template
// argument. The pointer form of the getter is used because a hook can be called while no manager
// exists.
template <int32_t Phase> void EvaluateDirectorPhase()
{
    if (DirectorManager* manager = GetDirectorManagerPtr())
        manager->EvaluatePhase(Phase);
}

void DirectorTimeStepHook()
{
    if (DirectorManager* manager = GetDirectorManagerPtr())
        manager->TimeStep();
}

void DirectorFixedTimeStepHook()
{
    if (DirectorManager* manager = GetDirectorManagerPtr())
        manager->FixedTimeStep();
}

void DirectorResetHook()
{
    if (DirectorManager* manager = GetDirectorManagerPtr())
        manager->Reset();
}

void PrepareFrameOfNode(PlayableTraversalVisitor&, const FrameData& frame, Playable* node, DirectorPlayer*, int32_t,
                        void*)
{
    node->PrepareFrame(frame);
}

// Shared, read-only input of one round of time steps. It points into the manager's list and lives
// on the stack of AdvanceGraphs, which waits for the jobs before returning.
struct AdvanceJobData
{
    DirectorGraph* const* graphs;
    float scaled;
    float unscaled;
    float fixedDelta;
    float timeScale;
    bool fixed;
};

// Touches the graph at its own index and nothing else that changes, so the indexes can run in any
// order.
void AdvanceGraphJob(void* userData, uint32_t index)
{
    const AdvanceJobData& data = *static_cast<const AdvanceJobData*>(userData);
    DirectorGraph* graph = data.graphs[index];
    float delta = 0.0f;
    // The fixed list ignores the graph's time mode. Otherwise, with a scaled delta of 0.01 and an
    // unscaled one of 0.02, an unscaled graph moves by 0.02 and the two scaled modes by 0.01.
    if (data.fixed)
        delta = data.fixedDelta;
    else
    {
        switch (graph->GetTimeUpdateMode())
        {
        case kDirectorTimeScaled:
        case kDirectorTimePlayerScaled:
            delta = data.scaled;
            break;
        case kDirectorTimeUnscaled:
            delta = data.unscaled;
            break;
        // Other modes keep a delta of 0: the time stands still, but the frame id still goes up.
        default:
            break;
        }
    }
    graph->AdvanceTime(delta, data.timeScale);
}

void PrepareItemJob(void* userData, uint32_t index)
{
    DirectorManager::PrepareItem(static_cast<GraphEvaluationItem*>(userData)[index]);
}
} // namespace

// Dereferences the static, so the manager must exist. Code that may run before its creation or
// after its end uses GetDirectorManagerPtr and checks for null.
DirectorManager& GetDirectorManager()
{
    return *gDirectorManager.Get();
}

DirectorManager* GetDirectorManagerPtr()
{
    return gDirectorManager.Get();
}

// Used both by DirectorGraph::Bind and by PrepareItem. Their hashes are compared with each other,
// so both walks must follow the same inputs.
PlayableTraversalVisitor MakeDirectorPrepareVisitor()
{
    PlayableTraversalVisitor visitor;
    visitor.callback = &PrepareFrameOfNode;
    visitor.followPlayingInputs = true;
    return visitor;
}

void InstallDirectorPlayerLoopHooks()
{
    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    hooks.directorPrepareFrame = &DirectorTimeStepHook;
    hooks.directorFixedUpdate = &DirectorFixedTimeStepHook;
    hooks.directorStage0 = &EvaluateDirectorPhase<0>;
    hooks.directorStage1 = &EvaluateDirectorPhase<1>;
    hooks.directorStage2 = &EvaluateDirectorPhase<2>;
    hooks.directorStage3 = &EvaluateDirectorPhase<3>;
    hooks.directorStage4 = &EvaluateDirectorPhase<4>;
    hooks.directorStage5 = &EvaluateDirectorPhase<5>;
    hooks.directorStage6 = &EvaluateDirectorPhase<6>;
}

DirectorManager::DirectorManager()
{
    InstallDirectorPlayerLoopHooks();
    GetEngineEventCallbacks().sceneObjectsUnloaded.Register(&DirectorResetHook);
    GetEngineEventCallbacks().exitPlayMode.Register(&DirectorResetHook);
    GetPlayableConnectionsPool();
}

DirectorManager::~DirectorManager()
{
    // Order matters here: waiting graph releases are handled while the playables still exist,
    // Reset then deletes the playables, and the connection pool is emptied last. The event
    // callbacks are removed so that no later event calls in for this manager.
    ProcessGraphReleases();
    Reset();
    GetEngineEventCallbacks().sceneObjectsUnloaded.Unregister(&DirectorResetHook);
    GetEngineEventCallbacks().exitPlayMode.Unregister(&DirectorResetHook);
    GetPlayableConnectionsPool().FreeAll();
}

// Wraps the payload in a heap node and pushes it. Whoever pops the node casts it straight back to
// Request, so `link` has to stay the first member, and the popping side frees the request.
void DirectorManager::PushRequest(LockFreeStack& stack, void* payload)
{
    Request* request = QUARN_NEW(Request, kMemDirector)();
    request->link.next = nullptr;
    request->payload = payload;
    stack.Push(&request->link);
}

void DirectorManager::RegisterGraph(DirectorGraph* graph)
{
    if (m_PhaseDepth > 0)
    {
        // A callee of the phase (an animator rebinding in its pass) plays a new graph: the phase's lists and
        // callback groups stay as they are until it is over.
        if (!graph->m_RegisterPending)
        {
            graph->m_RegisterPending = true;
            m_PendingRegistrations.push_back(graph);
        }
        return;
    }
    AddGraph(graph);
}

// Runs when the outermost phase has ended, so the graphs go straight into the lists. The pending
// flag is cleared first, because UnregisterGraph reads it to decide where to look for the graph.
void DirectorManager::ProcessPendingRegistrations()
{
    for (size_t i = 0; i < m_PendingRegistrations.size(); ++i)
    {
        DirectorGraph* graph = m_PendingRegistrations[i];
        graph->m_RegisterPending = false;
        AddGraph(graph);
    }
    m_PendingRegistrations.clear();
}

void DirectorManager::AddItem(dynamic_array<GraphEvaluationItem>& list, const GraphEvaluationItem& item)
{
    // The slot is recorded before the push, when the list's size is still the index the new item
    // will get.
    item.graph->m_ItemSlots.push_back(DirectorGraph::ItemSlot{&list, uint32_t(list.size())});
    list.push_back(item);
}

// Fills the gap with the last item and corrects that item's recorded slot. Removing index 0 of [a,
// b, c] gives [c, b], and the slot of c goes from 2 to 0. The removed item's own slot must already
// be gone from its graph, as nothing here drops it.
void DirectorManager::RemoveItemAt(dynamic_array<GraphEvaluationItem>& list, uint32_t index)
{
    const uint32_t last = uint32_t(list.size() - 1);
    if (index != last)
    {
        list[index] = list[last];
        for (DirectorGraph::ItemSlot& slot : list[index].graph->m_ItemSlots)
            if (slot.list == &list && slot.index == last)
            {
                slot.index = index;
                break;
            }
    }
    list.pop_back();
}

void DirectorManager::AddGraph(DirectorGraph* graph)
{
    dynamic_array<DirectorGraph*>& times = graph->m_UpdatePhase == kDirectorPhaseFixedUpdate ? m_FixedGraphs : m_NormalGraphs;
    // The list is remembered instead of worked out again later. A deactivated graph may be given
    // another update phase while its removal is still queued, and it has to be taken out of the
    // list it really is in.
    graph->m_InFixedList = &times == &m_FixedGraphs;
    graph->m_TimeSlot = uint32_t(times.size());
    times.push_back(graph);
    graph->m_ItemSlots.clear();
    graph->m_IndexSlots.clear();
    // If the resize fails the slot array can be shorter than the player list, which the size check
    // in the loop allows for.
    if (graph->m_IndexSlots.resize_uninitialized(graph->m_Players.size()))
        std::fill(graph->m_IndexSlots.begin(), graph->m_IndexSlots.end(), DirectorGraph::kNotIndexed);

    const int32_t phase = graph->m_UpdatePhase;
    dynamic_array<DirectorPhaseCallback> callbacks(kMemTempAlloc);
    for (size_t j = 0; j < graph->m_Players.size(); ++j)
    {
        const GraphEvaluationItem item{graph, graph->m_Players[j], graph->m_Ports[j], graph->m_Roots[j],
                                       graph->m_Hashes[j]};
        // Trees whose walk may run in a job go to the parallel list, the others are walked on the
        // calling thread.
        AddItem(graph->m_Frame.canRunInJob ? m_Parallel[phase] : m_MainThread[phase], item);
        if (!graph->m_InFixedList && j < graph->m_IndexSlots.size())
        {
            dynamic_array<DirectorGraph*>& indexed = graph->m_Players[j]->m_IndexedGraphs;
            const uint32_t slot = uint32_t(indexed.size());
            // The slot is stored only when the push succeeded. Otherwise it stays kNotIndexed and
            // removal skips it.
            if (indexed.push_back(graph))
                graph->m_IndexSlots[j] = slot;
        }

        callbacks.clear();
        graph->m_Players[j]->GetPhaseCallbacks(callbacks);
        for (const DirectorPhaseCallback& callback : callbacks)
        {
            // A phase outside the range would index past the group array, so such a callback is
            // dropped.
            if (callback.phase < 0 || callback.phase >= kDirectorPhaseCount)
                continue;
            std::deque<CallbackGroup>& groups = m_Groups[callback.phase];
            CallbackGroup* group = nullptr;
            // Bindings that share a callback function share a group, so the function is called
            // once per phase with all their items.
            for (size_t g = groups.size(); g-- > 0;)
            {
                if (groups[g].function == callback.function)
                {
                    group = &groups[g];
                    break;
                }
            }
            if (group == nullptr)
            {
                // Appending to a deque leaves its existing elements in place. The item slots keep
                // pointers to the groups' lists, so a container that moves its elements would
                // break them.
                groups.push_back(CallbackGroup{callback.function, dynamic_array<GraphEvaluationItem>(kMemDynamicArray)});
                group = &groups.back();
            }
            // The hash is 0 because group items are just passed to their callback. Topology is
            // compared on the phase list items.
            AddItem(group->items, GraphEvaluationItem{item.graph, item.player, item.port, item.root, 0});
        }
    }
}

// Takes the graph out of the index of each of its players, again by moving the last entry into the
// gap. A graph that binds one player twice has slots 0 and 1: removing the first moves the second
// to 0, and the loop then finds it there.
void DirectorManager::RemovePlayerIndex(DirectorGraph* graph)
{
    for (size_t j = 0; j < graph->m_IndexSlots.size(); ++j)
    {
        const uint32_t slot = graph->m_IndexSlots[j];
        if (slot == DirectorGraph::kNotIndexed)
            continue;
        graph->m_IndexSlots[j] = DirectorGraph::kNotIndexed;
        DirectorPlayer* player = graph->m_Players[j];
        dynamic_array<DirectorGraph*>& indexed = player->m_IndexedGraphs;
        const uint32_t last = uint32_t(indexed.size() - 1);
        if (slot != last)
        {
            // The last entry takes the slot: its graph's binding of this player follows it.
            DirectorGraph* moved = indexed[last];
            indexed[slot] = moved;
            for (size_t k = 0; k < moved->m_IndexSlots.size(); ++k)
                if (moved->m_Players[k] == player && moved->m_IndexSlots[k] == last)
                {
                    moved->m_IndexSlots[k] = slot;
                    break;
                }
        }
        indexed.pop_back();
    }
}

void DirectorManager::UnregisterGraph(DirectorGraph* graph)
{
    // A waiting graph is in no list yet, so dropping it from the pending list is all there is to
    // do.
    if (graph->m_RegisterPending)
    {
        // Kept in the order of the requests.
        size_t kept = 0;
        for (size_t i = 0; i < m_PendingRegistrations.size(); ++i)
            if (m_PendingRegistrations[i] != graph)
                m_PendingRegistrations[kept++] = m_PendingRegistrations[i];
        while (m_PendingRegistrations.size() > kept)
            m_PendingRegistrations.pop_back();
        graph->m_RegisterPending = false;
        return;
    }
    dynamic_array<DirectorGraph*>& times = graph->m_InFixedList ? m_FixedGraphs : m_NormalGraphs;
    const uint32_t slot = graph->m_TimeSlot;
    // The identity check is needed as well as the range check: a graph that was never added has
    // slot 0, where another graph may sit. It also makes a repeated call, or one for a manual
    // graph, do nothing.
    if (slot >= times.size() || times[slot] != graph)
        return; // in neither time list
    const uint32_t lastSlot = uint32_t(times.size() - 1);
    if (slot != lastSlot)
    {
        times[slot] = times[lastSlot];
        times[slot]->m_TimeSlot = slot;
    }
    times.pop_back();
    RemovePlayerIndex(graph);

    // Latest first: removing an item moves only the last item of its list, never one of this graph's
    // earlier slots in that list.
    while (!graph->m_ItemSlots.empty())
    {
        // The slot is copied and popped before the item goes, because RemoveItemAt may rewrite the
        // slots of this same graph when the moved item is also its own.
        const DirectorGraph::ItemSlot at = graph->m_ItemSlots.back();
        graph->m_ItemSlots.pop_back();
        RemoveItemAt(*at.list, at.index);
    }
}

void DirectorManager::QueueGraphUnregister(DirectorGraph* graph)
{
    // One request per graph is enough. If Deactivate queued it and Release follows, the waiting
    // request sees the released flag when it is handled and frees the graph as well.
    if (graph->m_UnregisterQueued)
        return;
    graph->m_UnregisterQueued = true;
    PushRequest(m_GraphRequests, graph);
}

void DirectorManager::RemovePlayer(const DirectorPlayer* player)
{
    dynamic_array<DirectorGraph*>& indexed = const_cast<DirectorPlayer*>(player)->m_IndexedGraphs;
    // A graph of this player alone leaves; one other players keep forgets this player's entry, which goes with
    // the player.
    while (!indexed.empty())
    {
        DirectorGraph* graph = indexed.back();
        const size_t before = indexed.size();
        // With a single binding the whole graph goes. If that did not shorten the index, the code
        // falls through and drops the entry by hand, so every pass removes one and the loop ends.
        if (graph->GetBindingCount() < 2)
        {
            UnregisterGraph(graph); // takes its entry out of the index
            if (indexed.size() < before)
                continue;
        }
        // The entry handled is the last one, so popping it moves no other and no slot has to be
        // corrected apart from this binding's.
        for (size_t k = 0; k < graph->m_IndexSlots.size(); ++k)
            if (graph->m_Players[k] == player && graph->m_IndexSlots[k] == uint32_t(indexed.size() - 1))
            {
                graph->m_IndexSlots[k] = DirectorGraph::kNotIndexed;
                break;
            }
        indexed.pop_back();
    }
}

void DirectorManager::ProcessGraphReleases()
{
    // Most phases find no request: a plain load spares the exchange.
    if (!m_GraphRequests.HasTop())
        return;
    LockFreeNode* node = m_GraphRequests.PopAll();
    while (node != nullptr)
    {
        // The node is part of the request deleted below, so the link to the next one has to be
        // read first.
        LockFreeNode* next = node->next;
        Request* request = reinterpret_cast<Request*>(node);
        DirectorGraph* graph = static_cast<DirectorGraph*>(request->payload);
        // Cleared before the graph is handled, so that one that is not released can be queued
        // again after a later activation.
        graph->m_UnregisterQueued = false;
        UnregisterGraph(graph);
        if (graph->m_Released)
            QuarnDelete(graph, kMemDirector);
        QuarnDelete(request, kMemDirector);
        node = next;
    }
}

void DirectorManager::AdvanceGraphs(dynamic_array<DirectorGraph*>& graphs, bool fixed)
{
    AdvanceJobData data{graphs.data(), m_DeltaTime, m_UnscaledDeltaTime, m_FixedDeltaTime, m_TimeScale, fixed};
    if (GetJobQueue() == nullptr)
    {
        for (uint32_t i = 0; i < uint32_t(graphs.size()); ++i)
            AdvanceGraphJob(&data, i);
        return;
    }
    JobFence fence;
    ScheduleJobForEach(fence, &AdvanceGraphJob, &data, uint32_t(graphs.size()));
    // The jobs read `data` from this stack frame and the caller's list, so the function must not
    // return before they are done. Without a job queue the same function runs inline for each
    // graph.
    SyncJobFence(fence);
}

void DirectorManager::TimeStep()
{
    // The pool is restocked each frame, even when there is no graph to advance.
    GetPlayableConnectionsPool().Restock();
    if (m_NormalGraphs.empty())
        return;
    // Without a time manager the members keep the values of the last step.
    if (const TimeManager* time = GetTimeManager())
    {
        m_DeltaTime = time->GetDeltaTime();
        m_UnscaledDeltaTime = float(time->GetUnscaledDeltaTime());
        m_TimeScale = time->GetTimeScale();
    }
    AdvanceGraphs(m_NormalGraphs, false);
}

void DirectorManager::FixedTimeStep()
{
    if (m_FixedGraphs.empty())
        return;
    if (const TimeManager* time = GetTimeManager())
    {
        m_FixedDeltaTime = time->GetDeltaTime();
        m_TimeScale = time->GetTimeScale();
    }
    AdvanceGraphs(m_FixedGraphs, true);
}

// Walks the tree again with the frame's data and compares the hash with that of the last walk.
// When they differ, the player is told with the changed flag set, and the new hash is stored so
// that the same change is not reported again next time.
void DirectorManager::PrepareItem(GraphEvaluationItem& item)
{
    PlayableTraversalVisitor visitor = MakeDirectorPrepareVisitor();
    FrameData& frame = item.graph->GetFrameData();
    PlayableTraversal::Visit(visitor, frame, item.root, nullptr, item.player, item.port, nullptr, 1.0f);
    if (visitor.hash != item.hash)
    {
        // The flag stays set until AdvanceTime clears the flags, so later readers of this frame
        // see it too.
        frame.flags |= FrameData::kTopologyChanged;
        item.player->OnGraphTopologyChanged(frame, item.root, item.port);
        item.hash = visitor.hash;
    }
}

void DirectorManager::EvaluatePhase(int32_t phase)
{
    if (phase < 0 || phase >= kDirectorPhaseCount)
        return;
    // Both queues are emptied before the lists are looked at, so removed graphs and deleted
    // playables are gone before the walk. They come before the early return, so a phase with
    // nothing to evaluate still handles requests.
    ProcessGraphReleases();
    ProcessPlayableQueues();

    dynamic_array<GraphEvaluationItem>& parallel = m_Parallel[phase];
    if (parallel.empty() && m_MainThread[phase].empty() && m_Groups[phase].empty())
        return;
    // While the depth is above 0, RegisterGraph puts new graphs on the pending list. The jobs
    // below hold a raw pointer into the parallel list, which a push could reallocate.
    ++m_PhaseDepth;
    JobFence fence;
    const bool jobs = !parallel.empty() && GetJobQueue() != nullptr;
    // The jobs overlap with the main-thread items below. With no queue the parallel items are
    // prepared here one after another.
    if (jobs)
        ScheduleJobForEach(fence, &PrepareItemJob, parallel.data(), uint32_t(parallel.size()));
    else
        for (GraphEvaluationItem& item : parallel)
            PrepareItem(item);
    // A topology change may rebind a player, and a destroyed player leaves the list at once: each item is
    // walked as a copy and its new hash stored only where the item still is.
    dynamic_array<GraphEvaluationItem>& main = m_MainThread[phase];
    for (size_t i = 0; i < main.size(); ++i)
    {
        GraphEvaluationItem item = main[i];
        PrepareItem(item);
        if (i < main.size() && main[i].graph == item.graph && main[i].player == item.player)
            main[i].hash = item.hash;
    }
    // The callbacks work on prepared trees, so all jobs have to finish before the first group is
    // called.
    if (jobs)
        SyncJobFence(fence);

    std::deque<CallbackGroup>& groups = m_Groups[phase];
    for (size_t g = 0; g < groups.size(); ++g)
        groups[g].function(groups[g].items);
    // It is a depth and not a flag, so a phase evaluated inside another leaves the waiting graphs
    // to the outer one.
    if (--m_PhaseDepth == 0)
        ProcessPendingRegistrations();
}

void DirectorManager::Reset()
{
    // The map holds indexes into the callback list, so both have to be cleared together.
    m_ClassMap.clear();
    m_Callbacks.clear();
    // Playables created since the last phase join the live list first, so that none survives the reset.
    ProcessPlayableQueues();
    // Queueing does not touch the live list, so it can be walked here. The deletes happen in the
    // call after the loop.
    for (Playable* playable : m_LivePlayables)
        QueuePlayableDelete(playable);
    ProcessPlayableQueues();
}

int32_t DirectorManager::GenerateUniqueId()
{
    // fetch_add returns the old value, so one is added to return the new one: a counter at 7 gives
    // 8. The step is atomic, so two threads do not get the same id.
    return m_NextId.fetch_add(1) + 1;
}

// Gives a script class the index of its callbacks, counted from 1, or -1 when it overrides none.
// Results are cached per class, the -1 included, so the search for overrides is not repeated for a
// class without any.
int16_t DirectorManager::ResolveScriptCallbacks(ScriptingClassPtr klass)
{
    if (klass == nullptr)
        return -1;
    if (auto found = m_ClassMap.find(klass); found != m_ClassMap.end())
        return found->second;
    ScriptingClassPtr lookup = klass;
    // Climbs past generic definitions to the first ordinary parent. If that parent has been
    // resolved already, its answer, which may be -1, serves this class too.
    while (lookup != nullptr && IsScriptingClassGenericDefinition(lookup))
        lookup = GetScriptingParentClass(lookup);
    if (lookup != nullptr && lookup != klass)
        if (auto found = m_ClassMap.find(lookup); found != m_ClassMap.end())
            return found->second;

    ScriptPlayableCallbacks callbacks{};
    // Indexes are int16_t, so at 32767 entries further classes are treated as having no callbacks
    // instead of overflowing.
    if (!FindScriptPlayableOverrides(klass, callbacks) || m_Callbacks.size() >= size_t(INT16_MAX))
    {
        m_ClassMap[klass] = -1;
        return -1;
    }
    m_Callbacks.push_back(callbacks);
    // Taken after the push, so the first entry gets index 1 and GetScriptCallbacks subtracts one
    // again. There, 0 and -1 both give null.
    const int16_t index = int16_t(m_Callbacks.size());
    m_ClassMap[klass] = index;
    return index;
}

const ScriptPlayableCallbacks* DirectorManager::GetScriptCallbacks(int16_t index) const
{
    if (index < 1 || size_t(index) > m_Callbacks.size())
        return nullptr;
    return &m_Callbacks[size_t(index) - 1];
}

void DirectorManager::QueuePlayableAdd(Playable* playable)
{
    PushRequest(m_AddRequests, playable);
}

void DirectorManager::QueuePlayableDelete(Playable* playable)
{
    // The mark succeeds once per playable, so a second delete request is dropped here and the
    // object is not freed twice.
    if (!playable->MarkQueuedForDeletion())
        return;
    // The managed object loses its pointer at once, while the playable itself lives on until the
    // queue is processed.
    ClearManagedPlayablePointer(playable->GetManagedObject());
    PushRequest(m_DeleteRequests, playable);
}

void DirectorManager::ProcessPlayableQueues()
{
    if (!m_AddRequests.HasTop() && !m_DeleteRequests.HasTop())
        return;
    // Additions go before deletions: a playable created and deleted between two phases must be in
    // the live list when its delete is handled, or its later addition would leave a dangling
    // pointer there.
    LockFreeNode* node = m_AddRequests.PopAll();
    // The stack hands the newest first; the live list keeps creation order.
    LockFreeNode* reversed = nullptr;
    while (node != nullptr)
    {
        // Playables pushed as 1, 2, 3 are popped as 3, 2, 1, and relinking each in front of the
        // previous one gives 1, 2, 3 again.
        LockFreeNode* next = node->next;
        node->next = reversed;
        reversed = node;
        node = next;
    }
    while (reversed != nullptr)
    {
        LockFreeNode* next = reversed->next;
        Request* request = reinterpret_cast<Request*>(reversed);
        m_LivePlayables.push_back(static_cast<Playable*>(request->payload));
        QuarnDelete(request, kMemDirector);
        reversed = next;
    }

    node = m_DeleteRequests.PopAll();
    while (node != nullptr)
    {
        LockFreeNode* next = node->next;
        Request* request = reinterpret_cast<Request*>(node);
        Playable* playable = static_cast<Playable*>(request->payload);
        for (size_t i = 0; i < m_LivePlayables.size(); ++i)
        {
            if (m_LivePlayables[i] == playable)
            {
                // The last entry fills the gap, so after a deletion the list is no longer strictly
                // in creation order.
                m_LivePlayables[i] = m_LivePlayables.back();
                m_LivePlayables.pop_back();
                break;
            }
        }
        // The script handle is released while the playable still exists, just before it is freed.
        playable->ReleaseScriptHandle();
        QuarnDelete(playable, kMemDirector);
        QuarnDelete(request, kMemDirector);
        node = next;
    }
}
