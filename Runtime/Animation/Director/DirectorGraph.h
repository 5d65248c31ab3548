// DirectorGraph: a playable tree bound to its players, with the tree's time and frame data, registered with
// the director manager while it plays.
#pragma once

#include <cstdint>

#include "Runtime/Animation/Director/DirectorTypes.h"
#include "Runtime/Animation/Director/FrameData.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/Services/ScriptingTypes.h"

class DirectorGraph
{
public:
    DirectorGraph() = default;
    DirectorGraph(const DirectorGraph&) = delete;
    DirectorGraph& operator=(const DirectorGraph&) = delete;

    /// Marks the root's output port as the player's, records the binding and walks the tree once (script
    /// PrepareFrame overrides run with frame id 0). A null root or player is logged and binds nothing.
    void Bind(Playable* root, DirectorPlayer* player, int32_t port, ScriptingObjectPtr playerData);
    /// Registers the graph with the manager unless its time is manual.
    void Activate();
    /// Queues the graph's removal from the manager's lists.
    void Deactivate();
    /// Marks the graph to be freed once the manager has dropped it.
    void Release();
    /// One time step: clears the flags and moves the time on by `delta`.
    void AdvanceTime(float delta, float timeScale);
    void SetTime(double time) { m_Frame.time = time; }
    double GetTime() const { return m_Frame.time; }
    /// Ignored while registered and for a value that is no phase.
    void SetUpdatePhase(int32_t phase);
    /// Manual mode leaves the manager at once.
    void SetTimeUpdateMode(int32_t mode);

    int32_t GetTimeUpdateMode() const { return m_TimeUpdateMode; }
    int32_t GetUpdatePhase() const { return m_UpdatePhase; }
    bool IsRegistered() const { return m_Registered; }
    bool IsReleased() const { return m_Released; }
    FrameData& GetFrameData() { return m_Frame; }
    const FrameData& GetFrameData() const { return m_Frame; }
    size_t GetBindingCount() const { return m_Players.size(); }
    DirectorPlayer* GetPlayer(size_t i) const { return m_Players[i]; }
    Playable* GetRoot(size_t i) const { return m_Roots[i]; }
    uint64_t GetHash(size_t i) const { return m_Hashes[i]; }
    int32_t GetPort(size_t i) const { return m_Ports[i]; }
    bool HasPlayer(const DirectorPlayer* player) const;

private:
    friend class DirectorManager;

    int32_t m_TimeUpdateMode = kDirectorTimeScaled;
    dynamic_array<DirectorPlayer*> m_Players;
    dynamic_array<Playable*> m_Roots;
    dynamic_array<uint64_t> m_Hashes;
    dynamic_array<int32_t> m_Ports;
    FrameData m_Frame;
    int32_t m_UpdatePhase = kDirectorPhaseUpdate;
    bool m_Registered = false;
    bool m_Released = false;
    /// An unregister request for this graph waits on the manager's stack.
    bool m_UnregisterQueued = false;
    /// Registered during a phase: waits in the manager's pending list.
    bool m_RegisterPending = false;
    /// Where the manager holds the graph: its slot in the normal- or fixed-update time list, and the list and
    /// slot of each of its items (phase lists and callback groups), kept as the lists swap entries out.
    bool m_InFixedList = false;
    uint32_t m_TimeSlot = 0;
    struct ItemSlot
    {
        dynamic_array<GraphEvaluationItem>* list;
        uint32_t index;
    };
    dynamic_array<ItemSlot> m_ItemSlots;
    /// Per binding, the position of this graph in its player's index, or kNotIndexed (a fixed-update graph, or
    /// a player destroyed while other players keep the graph).
    static constexpr uint32_t kNotIndexed = ~0u;
    dynamic_array<uint32_t> m_IndexSlots;
    ScriptingGCHandle m_PlayerDataHandle = 0;
};
