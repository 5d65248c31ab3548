// Playable: a node of a playable graph, with numbered, weighted input ports and numbered output ports held
// in a record of the node's own while they fit four a side and in a pooled record past that, the frame
// callbacks a graph's walk calls, and the connection operations.
#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Animation/Director/FrameData.h"
#include "Runtime/Animation/Director/PlayableConnections.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/Services/ScriptingTypes.h"

class DirectorPlayer;

/// The value in a root's output port that marks the player it is bound to; never a node.
inline Playable* const kPlayerMarker = reinterpret_cast<Playable*>(uintptr_t(2));

/// True for a port that names a node (neither empty nor the player marker).
inline bool IsPlayableNode(const Playable* p)
{
    return p != nullptr && p != kPlayerMarker;
}

class Playable
{
public:
    /// Play state 1 is "playing".
    static constexpr int32_t kPlaying = 1;

    /// A node with one empty output port and no input. With a managed object the node holds it through a GC
    /// handle, resolves its class's script callbacks and is queued to join the live list.
    explicit Playable(ScriptingObjectPtr managed = nullptr);
    /// Gives the port record back and clears every port of other nodes that still names this one.
    virtual ~Playable();
    Playable(const Playable&) = delete;
    Playable& operator=(const Playable&) = delete;

    /// True when the node has no script callbacks.
    virtual bool CanRunInJob() const;
    /// The script's PrepareFrame, when its class overrides it.
    virtual void PrepareFrame(const FrameData& frame);
    /// The script's OnSetTime, then every input.
    virtual void SetTime(double time);
    virtual double GetTime() const;
    /// Stores the state; the script's OnSetPlayState, then every input.
    virtual void SetPlayState(int32_t state);
    virtual int32_t GetPlayState() const;
    /// Forwards both arguments to every non-empty input.
    virtual void ForwardToInputs(void* first, void* second);
    /// The script's ProcessFrame, with the graph's player data.
    virtual void ProcessFrame(const FrameData& frame, DirectorPlayer* player, int32_t outputPort);
    /// Frees the GC handle.
    virtual void ReleaseScriptHandle();
    /// Port -1 appends (weight 1); an existing port not holding the player marker takes the source.
    virtual bool SetInputConnection(Playable* source, int32_t port);
    /// Port -1 is port 0; a port already connected to a node is refused with a logged error.
    virtual bool SetOutputConnection(Playable* target, int32_t port);

    /// Connects source's output port to target's input port; a null source empties the input port.
    static bool Connect(Playable* source, Playable* target, int32_t sourcePort, int32_t targetPort);
    /// Empties the input port (the source's output port 0 becomes empty); the weight stays.
    static void Disconnect(Playable* playable, int32_t port);
    /// Disconnects every input and takes a fresh, empty record: no inputs and no outputs afterwards.
    static void ClearInputs(Playable* playable);

    void SetInputWeight(int32_t port, float weight);
    /// The port's weight, -1 for a port out of range.
    float GetInputWeight(int32_t port) const
    {
        return uint32_t(port) < uint32_t(m_Connections->inputs.size()) ? m_Connections->inputs[size_t(port)].weight
                                                                         : -1.0f;
    }

    int32_t GetInputCount() const { return int32_t(m_Connections->inputs.size()); }
    int32_t GetOutputCount() const { return int32_t(m_Connections->outputs.size()); }
    /// The node of an input port, or null (empty port or out of range).
    Playable* GetInput(int32_t port) const
    {
        return uint32_t(port) < uint32_t(m_Connections->inputs.size()) ? m_Connections->inputs[size_t(port)].source
                                                                         : nullptr;
    }
    /// The target of an output port (may be the player marker), or null.
    Playable* GetOutput(int32_t port) const
    {
        return uint32_t(port) < uint32_t(m_Connections->outputs.size()) ? m_Connections->outputs[size_t(port)].source
                                                                          : nullptr;
    }
    /// The size class of the port record, 0 to 4.
    int32_t GetSizeClass() const { return m_Connections->sizeClass; }
    size_t GetInputCapacity() const { return m_Connections->inputs.capacity(); }

    ScriptingObjectPtr GetManagedObject() const { return m_Managed; }
    int16_t GetCallbackIndex() const { return m_CallbackIndex; }
    ScriptingGCHandle GetGCHandle() const { return m_GCHandle; }
    /// Marks the node as queued for deletion; false when it already was.
    bool MarkQueuedForDeletion() { return !m_DeletionQueued.exchange(true); }
    /// What a node that keeps inputs of its own outside its ports says of them: it changes whenever they do,
    /// so that the frame walk's topology hash sees them change as it sees ports change. 0 for every other node.
    uint64_t GetInnerTopologyKey() const { return m_InnerTopologyKey; }

protected:
    /// The node's own inputs changed (see GetInnerTopologyKey).
    void ChangeInnerTopology() { m_InnerTopologyKey = m_InnerTopologyKey * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull; }

    /// The managed object of a port's node: null for an empty port, the marker and native nodes.
    static ScriptingObjectPtr GetPlayableScriptingObject(const Playable* p);
    /// Writes a port's node, keeping the reverse references of both old and new node.
    void WritePort(PlayableInput& port, Playable* target);

    ScriptingObjectPtr m_Managed = nullptr;
    /// The node's own record or, once its ports outgrew it, a pooled one.
    PlayableConnections* m_Connections = nullptr;
    int32_t m_PlayState = kPlaying;
    int16_t m_CallbackIndex = -1;
    ScriptingGCHandle m_GCHandle = 0;
    /// Deletion may be asked for from any thread.
    std::atomic<bool> m_DeletionQueued{false};
    uint64_t m_InnerTopologyKey = 0;

private:
    /// Gives the current record back unless it is the node's own, and returns the node's own, emptied.
    PlayableConnections* TakeOwnRecord();
    /// A record with room for one more input than the current one holds.
    PlayableConnections* GrowRecord();

    void AddReferrer(Playable* holder);
    void RemoveReferrer(Playable* holder);
    /// Empties every port of this node that names `target`, without touching its reverse references.
    void ForgetPortsNaming(const Playable* target);

    /// The nodes whose ports name this one, once per port: the first few in place (a node of a state's tree
    /// has its parent and an input or two), the rest in the array.
    static constexpr uint32_t kInlineReferrers = 4;
    Playable* m_InlineReferrers[kInlineReferrers] = {};
    uint32_t m_InlineReferrerCount = 0;
    dynamic_array<Playable*> m_MoreReferrers{kMemDirector};

    /// The node's own class-0 record with its ports, beside the node's other fields, so that a small node's
    /// ports are read without a pointer into the pool.
    alignas(16) unsigned char m_OwnRecord[PlayableConnections::BlockSize(0)];

};

/// Queues a script-created playable for deletion at the start of the next director phase.
void ReleasePlayable(Playable* playable);
