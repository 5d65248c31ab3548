// DirectorPlayer: the abstract behaviour that plays a playable tree on a game object through a director
// graph; derived players choose the graph's time source, update phase and phase callbacks.
#pragma once

#include <cstdint>

#include "Runtime/Animation/Director/DirectorTypes.h"
#include "Runtime/Animation/Director/FrameData.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/Registry/ClassRegistration.h"

class DirectorGraph;
class Playable;

class DirectorPlayer : public Behaviour
{
    QUARN_DECLARE_CLASS(DirectorPlayer, Behaviour)

public:
    DirectorPlayer(MemoryLabel label, ObjectCreationMode mode);
    ~DirectorPlayer() override;

    /// Leaves the manager's lists, then stops.
    void ReleaseBeforeDestroy() override;
    void RegisterWithManager() override {}
    void UnregisterFromManager() override {}

    // Virtual operations after those of Behaviour, in slot order.
    /// Appends the callbacks this player needs; a plain player walks ProcessFrame in phase 2.
    virtual void GetPhaseCallbacks(dynamic_array<DirectorPhaseCallback>& callbacks);
    /// Called by the phase walk (possibly on a job thread) when the tree's topology hash changed.
    virtual void OnGraphTopologyChanged(FrameData& frame, Playable* root, int32_t outputPort) {}
    /// The player's reserved slot; does nothing.
    virtual void PlayerReservedHook() {}
    virtual int32_t GetTimeUpdateMode() const { return kDirectorTimePlayerScaled; }
    virtual void SetTime(double time);
    virtual double GetTime() const;
    /// Stops, then plays `root` in a new graph with this player's time mode and update phase.
    virtual void Play(Playable* root, ScriptingObjectPtr playerData);
    /// Releases the graph, which leaves the manager at its next phase.
    virtual void Stop();
    /// Sets the new graph's update phase (2 for a plain player).
    virtual void ApplyUpdatePhase();

    DirectorGraph* GetGraph() const { return m_Graph; }

    /// The phase-2 callback of a plain player: ProcessFrame on every node reached with a positive weight.
    static void ProcessGraphs(dynamic_array<GraphEvaluationItem>& items);

    static const char* GetTypeString() { return kClassName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    QUARN_DECLARE_OBJECT_TRANSFERS

protected:
    DirectorGraph* m_Graph = nullptr;

private:
    friend class DirectorManager;
    /// The registered normal-update graphs that bind this player (the manager's index, RemovePlayer's
    /// candidates); each binding notes its entry's position in `DirectorGraph::m_IndexSlots`.
    dynamic_array<DirectorGraph*> m_IndexedGraphs;
};

/// The director library's class list, called by the class driver.
void RegisterDirectorClasses();
