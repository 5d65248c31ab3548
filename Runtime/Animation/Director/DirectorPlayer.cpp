/*
 * Plays a playable tree by making a new DirectorGraph for each Play, which carries time and update
 * phase until Stop releases it. The graph is configured and bound first and activated last; after
 * that the callback given by GetPhaseCallbacks receives the bound items and walks their trees.
 * Without a graph, SetTime does nothing and GetTime returns 0.
 */
#include "Runtime/Animation/Director/DirectorPlayer.h"

#include "Runtime/Animation/Director/DirectorGraph.h"
#include "Runtime/Animation/Director/DirectorManager.h"
#include "Runtime/Animation/Director/Playable.h"
#include "Runtime/Animation/Director/PlayableTraversal.h"
#include "Runtime/Objects/Behaviours/BehaviourTransfer.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"

DirectorPlayer::DirectorPlayer(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

DirectorPlayer::~DirectorPlayer() = default;

void DirectorPlayer::ReleaseBeforeDestroy()
{
    // The graph that Stop releases leaves the manager only at the next phase, so graphs bound to
    // this player alone are unregistered at once, before the player goes away.
    GetDirectorManager().RemovePlayer(this);
    Stop();
    Behaviour::ReleaseBeforeDestroy();
}

void DirectorPlayer::GetPhaseCallbacks(dynamic_array<DirectorPhaseCallback>& callbacks)
{
    callbacks.push_back(DirectorPhaseCallback{&DirectorPlayer::ProcessGraphs, kDirectorPhaseUpdate});
}

void DirectorPlayer::SetTime(double time)
{
    if (m_Graph != nullptr)
        m_Graph->SetTime(time);
}

double DirectorPlayer::GetTime() const
{
    return m_Graph != nullptr ? m_Graph->GetTime() : 0.0;
}

void DirectorPlayer::Play(Playable* root, ScriptingObjectPtr playerData)
{
    Stop();
    m_Graph = QUARN_NEW(DirectorGraph, kMemDirector)();
    m_Graph->SetTimeUpdateMode(GetTimeUpdateMode());
    ApplyUpdatePhase();
    m_Graph->Bind(root, this, -1, playerData);
    m_Graph->Activate();
}

void DirectorPlayer::Stop()
{
    if (m_Graph == nullptr)
        return;
    m_Graph->Release();
    // With the pointer cleared a second Stop does nothing, which matters because Play and
    // ReleaseBeforeDestroy both call it without checking for a graph.
    m_Graph = nullptr;
}

void DirectorPlayer::ApplyUpdatePhase()
{
    if (m_Graph != nullptr)
        m_Graph->SetUpdatePhase(kDirectorPhaseUpdate);
}

namespace
{
void ProcessFrameOfNode(PlayableTraversalVisitor&, const FrameData& frame, Playable* node, DirectorPlayer* player,
                        int32_t port, void*)
{
    node->ProcessFrame(frame, player, port);
}
} // namespace

void DirectorPlayer::ProcessGraphs(dynamic_array<GraphEvaluationItem>& items)
{
    for (const GraphEvaluationItem& item : items)
    {
        PlayableTraversalVisitor visitor;
        visitor.callback = &ProcessFrameOfNode;
        visitor.followPlayingInputs = false;
        PlayableTraversal::Visit(visitor, item.graph->GetFrameData(), item.root, nullptr, item.player, item.port,
                                 nullptr, 1.0f);
    }
}

template <class TransferFunction> void DirectorPlayer::Transfer(TransferFunction& transfer)
{
    Behaviour::Transfer(transfer);
}

QUARN_DEFINE_OBJECT_TRANSFERS(DirectorPlayer)
QUARN_REGISTER_CLASS(DirectorPlayer, DirectorPlayer, nullptr, nullptr, nullptr)

void RegisterDirectorClasses()
{
    RegisterClassRecord_DirectorPlayer(); // 320
}
