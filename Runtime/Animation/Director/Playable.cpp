/*
 * Links playables into trees through input and output ports and passes time, play state and frame
 * callbacks to their scripts or down the inputs. Ports hold raw pointers, so links are made and
 * cut through WritePort, which lists the holder as a referrer of the node it names; the destructor
 * uses that list to blank ports that still name the dying node. Ports start in a record inside the
 * node and move to a pooled one as inputs grow, so references into the old record must not be used
 * after growth.
 */
#include "Runtime/Animation/Director/Playable.h"

#include "Runtime/Animation/Director/DirectorManager.h"
#include "Runtime/Animation/Director/ScriptPlayableCallbacks.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Scripting/Core/ScriptingGCHandle.h"

static_assert(alignof(PlayableConnections) <= 16, "a node's own record is 16-byte aligned");

Playable::Playable(ScriptingObjectPtr managed)
{
    m_Connections = PlayableConnections::CreateIn(m_OwnRecord);
    // The single output starts at weight 0 with no target, so port 0 can be connected straight
    // away.
    m_Connections->outputs.push_back(PlayableOutput{0.0f, nullptr});
    m_Managed = managed;
    if (managed != nullptr)
    {
        m_GCHandle = NewScriptingGCHandle(managed);
        m_CallbackIndex = GetDirectorManager().ResolveScriptCallbacks(GetManagedPlayableClass(managed));
        // The node is only queued here; it enters the live list when the manager processes its
        // queues.
        GetDirectorManager().QueuePlayableAdd(this);
    }
}

Playable::~Playable()
{
    // Nulling through WritePort also removes this node from the referrers of the nodes it named,
    // so they never call back into it.
    for (PlayableInput& port : m_Connections->inputs)
        WritePort(port, nullptr);
    for (PlayableOutput& port : m_Connections->outputs)
        WritePort(port, nullptr);
    // Nodes that still name this one (a second parent whose output side was refused, a source replaced
    // without a disconnect) keep no pointer to freed memory.
    for (uint32_t i = 0; i < m_InlineReferrerCount; ++i)
        m_InlineReferrers[i]->ForgetPortsNaming(this);
    for (Playable* holder : m_MoreReferrers)
        holder->ForgetPortsNaming(this);
    m_InlineReferrerCount = 0;
    m_MoreReferrers.clear();
    PlayableConnections::DestroyIn(TakeOwnRecord());
    m_Connections = nullptr;
}

// Returns the node's own record emptied, after handing a pooled one back. The ports are cleared
// without touching referrers, so callers null them through WritePort first, and callers also set
// m_Connections themselves.
PlayableConnections* Playable::TakeOwnRecord()
{
    PlayableConnections* own = reinterpret_cast<PlayableConnections*>(m_OwnRecord);
    if (m_Connections != own)
        GetPlayableConnectionsPool().Release(m_Connections);
    own->inputs.clear();
    own->outputs.clear();
    return own;
}

// The caller must store the result in m_Connections. Referrer lists survive the move because they
// name nodes, not port addresses.
PlayableConnections* Playable::GrowRecord()
{
    PlayableConnectionsPool& pool = GetPlayableConnectionsPool();
    // The node's own record stays with the node; its ports move to a pooled record of the next class.
    if (m_Connections == reinterpret_cast<PlayableConnections*>(m_OwnRecord))
        return pool.AcquireCopy(*m_Connections);
    return pool.Grow(m_Connections);
}

// Holds one entry per port, so a node naming this one through two ports is listed twice, and
// RemoveReferrer drops one entry at a time.
void Playable::AddReferrer(Playable* holder)
{
    if (m_InlineReferrerCount < kInlineReferrers)
        m_InlineReferrers[m_InlineReferrerCount++] = holder;
    else
        m_MoreReferrers.push_back(holder);
}

void Playable::RemoveReferrer(Playable* holder)
{
    for (uint32_t i = 0; i < m_InlineReferrerCount; ++i)
    {
        if (m_InlineReferrers[i] != holder)
            continue;
        // The last in-place entry fills the gap, and the first of the array moves in behind it.
        m_InlineReferrers[i] = m_InlineReferrers[--m_InlineReferrerCount];
        if (!m_MoreReferrers.empty())
        {
            // The array's last entry is taken, which keeps the array empty unless the in-place
            // slots are full. With three slots holding A, B, C and an array of D, E, removing A
            // leaves C, B, E in place and D in the array.
            m_InlineReferrers[m_InlineReferrerCount++] = m_MoreReferrers.back();
            m_MoreReferrers.pop_back();
        }
        return;
    }
    for (size_t i = 0; i < m_MoreReferrers.size(); ++i)
    {
        if (m_MoreReferrers[i] == holder)
        {
            m_MoreReferrers[i] = m_MoreReferrers.back();
            m_MoreReferrers.pop_back();
            return;
        }
    }
}

// Writes null directly instead of through WritePort: the target's destructor is looping over its
// referrers, and RemoveReferrer would reorder them under that loop.
void Playable::ForgetPortsNaming(const Playable* target)
{
    for (PlayableInput& port : m_Connections->inputs)
        if (port.source == target)
            port.source = nullptr;
    for (PlayableOutput& port : m_Connections->outputs)
        if (port.source == target)
            port.source = nullptr;
}

void Playable::WritePort(PlayableInput& port, Playable* target)
{
    // Rewriting the same target must not add a second referrer entry for one port.
    if (port.source == target)
        return;
    if (IsPlayableNode(port.source))
        port.source->RemoveReferrer(this);
    port.source = target;
    if (IsPlayableNode(target))
        target->AddReferrer(this);
}

bool Playable::CanRunInJob() const
{
    // Only -1, a class that overrides nothing, allows a job. An index of 0 is refused too, since
    // ProcessFrame may still resolve it to a script entry.
    return m_CallbackIndex == -1;
}

void Playable::PrepareFrame(const FrameData& frame)
{
    if (m_CallbackIndex >= 1)
        InvokeScriptPrepareFrame(*this, frame);
}

void Playable::SetTime(double time)
{
    // A script that returns false keeps the time from reaching the inputs.
    if (m_CallbackIndex >= 1 && !InvokeScriptSetTime(*this, time))
        return;
    for (const PlayableInput& port : m_Connections->inputs)
        if (IsPlayableNode(port.source))
            port.source->SetTime(time);
}

double Playable::GetTime() const
{
    // The base node stores no time, so a value given to SetTime can't be read back here.
    return 0.0;
}

void Playable::SetPlayState(int32_t state)
{
    // Stored before the script is asked, so a false return stops the inputs from changing but not
    // this node.
    m_PlayState = state;
    if (m_CallbackIndex >= 1 && !InvokeScriptSetPlayState(*this, state))
        return;
    for (const PlayableInput& port : m_Connections->inputs)
        if (IsPlayableNode(port.source))
            port.source->SetPlayState(state);
}

int32_t Playable::GetPlayState() const
{
    return m_PlayState;
}

void Playable::ForwardToInputs(void* first, void* second)
{
    for (const PlayableInput& port : m_Connections->inputs)
        if (IsPlayableNode(port.source))
            port.source->ForwardToInputs(first, second);
}

void Playable::ProcessFrame(const FrameData& frame, DirectorPlayer*, int32_t)
{
    // An index of 0 means not resolved yet; the lookup replaces it with -1 or a 1-based entry.
    if (m_CallbackIndex == 0 && m_Managed != nullptr)
        m_CallbackIndex = GetDirectorManager().ResolveScriptCallbacks(GetManagedPlayableClass(m_Managed));
    if (m_CallbackIndex >= 1)
        InvokeScriptProcessFrame(*this, frame);
}

void Playable::ReleaseScriptHandle()
{
    if (m_GCHandle != 0)
        FreeScriptingGCHandle(m_GCHandle);
    // Zeroing the handle keeps a repeated call from freeing it twice.
    m_GCHandle = 0;
}

bool Playable::SetInputConnection(Playable* source, int32_t port)
{
    dynamic_array<PlayableInput>& inputs = m_Connections->inputs;
    if (port == -1)
    {
        // Grows one slot early: at capacity 4 the append that finds 3 inputs already moves the
        // ports. The local reference may then point into the old record, so the lines below go
        // through m_Connections again.
        if (inputs.size() + 1 >= inputs.capacity())
            m_Connections = GrowRecord();
        m_Connections->inputs.push_back(PlayableInput{1.0f, nullptr});
        WritePort(m_Connections->inputs.back(), source);
        return true;
    }
    if (port < 0 || size_t(port) >= inputs.size())
        return false;
    // A port held by the player marker is never overwritten by a node.
    if (inputs[port].source == kPlayerMarker)
        return false;
    WritePort(inputs[port], source);
    return true;
}

bool Playable::SetOutputConnection(Playable* target, int32_t port)
{
    // Here -1 means port 0, whereas for inputs it appends a port.
    if (port == -1)
        port = 0;
    dynamic_array<PlayableOutput>& outputs = m_Connections->outputs;
    if (port < 0 || size_t(port) >= outputs.size())
    {
        ErrorString("attempting to explicitely set an output connection to a non-existing port");
        return false;
    }
    if (IsPlayableNode(outputs[port].source))
    {
        ErrorString(FormatString("Cannot connect output %d, it is already connected, the tree topology will be "
                                 "invalid. Disconnect it first",
                                 port)
                        .c_str());
        return false;
    }
    WritePort(outputs[port], target);
    return true;
}

bool Playable::Connect(Playable* source, Playable* target, int32_t sourcePort, int32_t targetPort)
{
    // The input side is written first and stays written if the source then refuses its output, so
    // a false return can leave a one-sided link, which the referrer list still tracks.
    if (IsPlayableNode(target) && !target->SetInputConnection(source, targetPort))
        return false;
    if (source != nullptr && !source->SetOutputConnection(target, sourcePort))
        return false;
    return true;
}

void Playable::Disconnect(Playable* playable, int32_t port)
{
    if (playable == nullptr)
        return;
    dynamic_array<PlayableInput>& inputs = playable->m_Connections->inputs;
    if (port < 0 || size_t(port) >= inputs.size())
    {
        ErrorString(FormatString("Attempt to disconnect invalid input (%d)", port).c_str());
        return;
    }
    Playable* source = inputs[port].source;
    if (IsPlayableNode(source) && source->GetOutputCount() != 0)
        source->WritePort(source->m_Connections->outputs[0], nullptr);
    // The emptied port stays in the array, so other port numbers hold and ClearInputs can loop by
    // index.
    playable->WritePort(inputs[port], nullptr);
}

void Playable::ClearInputs(Playable* playable)
{
    for (int32_t i = 0; i < playable->GetInputCount(); ++i)
        Disconnect(playable, i);
    // The fresh record has no outputs either: what the old outputs named forgets this node.
    for (PlayableOutput& port : playable->m_Connections->outputs)
        playable->WritePort(port, nullptr);
    playable->m_Connections = playable->TakeOwnRecord();
}

void Playable::SetInputWeight(int32_t port, float weight)
{
    // The unsigned cast rejects negative ports in the same comparison, as -1 becomes 4294967295. A
    // weight of 0 is accepted; negative and NaN weights are ignored.
    if (uint32_t(port) < uint32_t(m_Connections->inputs.size()) && weight >= 0.0f)
        m_Connections->inputs[port].weight = weight;
}

ScriptingObjectPtr Playable::GetPlayableScriptingObject(const Playable* p)
{
    return IsPlayableNode(p) ? p->m_Managed : nullptr;
}

void ReleasePlayable(Playable* playable)
{
    // Deletion waits until the manager processes its queues, so the node still exists when this
    // returns.
    if (playable != nullptr)
        GetDirectorManager().QueuePlayableDelete(playable);
}
