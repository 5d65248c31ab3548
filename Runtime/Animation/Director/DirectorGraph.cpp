/*
 * Binds playable trees to players and carries the time and frame data their walks use. Bind
 * records a player, root, port and hash at the same index of parallel arrays, Activate hands the
 * graph to the director manager, and from then on the manager advances its time and walks its
 * trees. Leaving goes through the manager's request queue, so a graph can be deactivated or
 * released while its lists are in use. After Release the graph belongs to the manager, which frees
 * it when it handles the request, so callers must drop their pointers.
 */
#include "Runtime/Animation/Director/DirectorGraph.h"

#include "Runtime/Animation/Director/DirectorManager.h"
#include "Runtime/Animation/Director/Playable.h"
#include "Runtime/Animation/Director/PlayableTraversal.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Scripting/Core/ScriptingGCHandle.h"

void DirectorGraph::Bind(Playable* root, DirectorPlayer* player, int32_t port, ScriptingObjectPtr playerData)
{
    if (root == nullptr)
    {
        ErrorString("The playable you are trying to bind is null.");
        return;
    }
    if (player == nullptr)
    {
        ErrorString("The player you are trying to bind is null.");
        return;
    }
    Playable::Connect(root, kPlayerMarker, -1, -1);
    m_Players.push_back(player);
    // A negative port means the root's last output: with three outputs it becomes 2. The count is
    // read after Connect, so it takes in whatever Connect did to the outputs.
    m_Ports.push_back(port < 0 ? root->GetOutputCount() - 1 : port);
    m_Roots.push_back(root);
    m_Frame.frameId = 0;
    // The first binding with player data sets the handle for the whole graph. Data passed with
    // later bindings is ignored.
    if (playerData != nullptr && m_PlayerDataHandle == 0)
        m_PlayerDataHandle = NewScriptingGCHandle(playerData);

    PlayableTraversalVisitor visitor = MakeDirectorPrepareVisitor();
    PlayableTraversal::Visit(visitor, m_Frame, root, nullptr, player, m_Ports.back(), nullptr, 1.0f);
    m_Frame.canRunInJob = visitor.canRunInJob;
    // This hash is the baseline: the manager repeats the same walk each frame and reports a
    // topology change when the hash differs.
    m_Hashes.push_back(visitor.hash);
}

void DirectorGraph::Activate()
{
    if (m_Registered)
        return;
    // The managed object is looked up before the graph is registered, so the first evaluated frame
    // already carries it.
    m_Frame.playerData = m_PlayerDataHandle != 0 ? GetScriptingGCHandleTarget(m_PlayerDataHandle) : nullptr;
    if (m_TimeUpdateMode != kDirectorTimeManual)
        GetDirectorManager().RegisterGraph(this);
    m_Registered = true;
}

void DirectorGraph::Deactivate()
{
    if (!m_Registered)
        return;
    GetDirectorManager().QueueGraphUnregister(this);
    m_Registered = false;
}

void DirectorGraph::Release()
{
    // Set before anything is queued, because the manager reads this flag when it takes the request
    // and decides by it whether to free the graph. A request already waiting from Deactivate then
    // does the freeing too.
    m_Released = true;
    if (m_PlayerDataHandle != 0)
        FreeScriptingGCHandle(m_PlayerDataHandle);
    m_PlayerDataHandle = 0;
    m_Frame.playerData = nullptr;
    if (m_Registered)
        Deactivate();
    else
        // Never registered (or unregistered already): nothing walks it, and no request will free it.
        GetDirectorManager().QueueGraphUnregister(this);
}

void DirectorGraph::AdvanceTime(float delta, float timeScale)
{
    m_Frame.flags = 0;
    m_Frame.timeScale = timeScale;
    ++m_Frame.frameId;
    // The old time has to be saved before the step: at 1.0 with a delta of 0.25, the frame runs
    // from 1.0 to 1.25.
    m_Frame.previousTime = m_Frame.time;
    m_Frame.time += double(delta);
}

void DirectorGraph::SetUpdatePhase(int32_t phase)
{
    // A phase outside the seven would index past the manager's phase lists.
    if (!m_Registered && phase >= 0 && phase < kDirectorPhaseCount)
        m_UpdatePhase = phase;
}

void DirectorGraph::SetTimeUpdateMode(int32_t mode)
{
    if (mode == kDirectorTimeManual)
        GetDirectorManager().UnregisterGraph(this);
    m_TimeUpdateMode = mode;
}

bool DirectorGraph::HasPlayer(const DirectorPlayer* player) const
{
    for (const DirectorPlayer* p : m_Players)
        if (p == player)
            return true;
    return false;
}
