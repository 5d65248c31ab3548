/*
 * Links each managed playable to a native graph node and forwards the managed class's calls to it.
 * InstantiateEnginePlayable creates the node and stores its pointer in the managed object, and
 * ReleaseEnginePlayable clears that pointer before the node is let go. The calls in between fetch
 * the node through NodeOrThrow, so using a playable before the first or after the second raises a
 * managed exception. Connections are checked for cycles before they reach the graph, and
 * neighbours are handed back as managed objects through ManagedOf.
 */
#include "Runtime/Scripting/Bindings/Director/PlayableBindings.h"

#include <unordered_set>
#include <vector>

#include "Runtime/Animation/Director/DirectorManager.h"
#include "Runtime/Animation/Director/Playable.h"
#include "Runtime/Animation/Director/ScriptPlayableCallbacks.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Scripting/Core/NativeOfWrapper.h"

namespace
{
/// The native node of a managed playable; a null reference or a released node raises
/// System.NullReferenceException.
Playable& NodeOrThrow(ScriptingObjectPtr self)
{
    // Looked up afresh on every call, since a release resets the stored pointer; callers should
    // not keep the reference beyond their own call.
    Playable* node = GetManagedPlayablePointer(self);
    if (node == nullptr) [[unlikely]]
        RaiseNullExceptionForObject(self);
    return *node;
}

/// True when `ancestor` is `node` or reached from it through input ports; each node is looked at once.
bool ReachesThroughInputs(const Playable* node, const Playable* ancestor)
{
    // An explicit stack instead of recursion, so a long chain of inputs cannot exhaust the call
    // stack.
    std::vector<const Playable*> pending{node};
    std::unordered_set<const Playable*> seen;
    while (!pending.empty())
    {
        const Playable* current = pending.back();
        pending.pop_back();
        // Tested before anything is expanded, so a node counts as reaching itself; this is what
        // refuses connecting a playable to itself.
        if (current == ancestor)
            return true;
        // A node that feeds several others is pushed once for each of them. Expanding it only the
        // first time keeps the walk from repeating whole shared branches, and ends it even if the
        // graph already had a cycle.
        if (!seen.insert(current).second)
            continue;
        // The input count includes ports with nothing usable in them; IsPlayableNode filters those
        // out before they are followed.
        for (int32_t i = 0; i < current->GetInputCount(); ++i)
            if (const Playable* input = current->GetInput(i); IsPlayableNode(input))
                pending.push_back(input);
    }
    return false;
}

// The link goes both ways: the node receives its managed object here, which ManagedOf later
// returns, and the managed object receives the node's pointer.
void Playable_InstantiateEnginePlayable(ScriptingObjectPtr self)
{
    Playable* node = QUARN_NEW(Playable, kMemDirector)(self);
    SetManagedPlayablePointer(self, node);
}

void Playable_ReleaseEnginePlayable(ScriptingObjectPtr self)
{
    Playable* node = GetManagedPlayablePointer(self);
    // Cleared before the release, so the managed object no longer leads to the node while it is
    // being released. A second call finds null and does nothing.
    SetManagedPlayablePointer(self, nullptr);
    if (node != nullptr)
        ReleasePlayable(node);
}

int32_t Playable_GenerateUniqueId()
{
    return GetDirectorManager().GenerateUniqueId();
}

int64_t Playable_GetUniqueIDInternal(ScriptingObjectPtr self)
{
    // The ID is the node's address, so it tells apart nodes that exist at the same time; a later
    // node may get the address of a released one. It is unrelated to the numbers from
    // GenerateUniqueId.
    return int64_t(reinterpret_cast<intptr_t>(&NodeOrThrow(self)));
}

void Playable_SetInputWeightInternal(ScriptingObjectPtr self, int32_t port, float weight)
{
    NodeOrThrow(self).SetInputWeight(port, weight);
}

float Playable_GetInputWeightInternal(ScriptingObjectPtr self, int32_t port)
{
    return NodeOrThrow(self).GetInputWeight(port);
}

double Playable_get_time(ScriptingObjectPtr self)
{
    return NodeOrThrow(self).GetTime();
}

void Playable_set_time(ScriptingObjectPtr self, double time)
{
    NodeOrThrow(self).SetTime(time);
}

int32_t Playable_get_state(ScriptingObjectPtr self)
{
    return NodeOrThrow(self).GetPlayState();
}

void Playable_set_state(ScriptingObjectPtr self, int32_t state)
{
    NodeOrThrow(self).SetPlayState(state);
}

ScriptingBool Playable_ConnectInternal(ScriptingObjectPtr source, ScriptingObjectPtr target, int32_t sourcePort,
                                       int32_t targetPort)
{
    // A null reference is passed on as a null node, but a managed playable whose node was released
    // still raises.
    Playable* sourceNode = source != nullptr ? &NodeOrThrow(source) : nullptr;
    Playable* targetNode = target != nullptr ? &NodeOrThrow(target) : nullptr;
    // The source becomes an input of the target, so a cycle arises when the target already feeds
    // the source. If A is an input of B and B of C, connecting source C to target A walks from C
    // to B to A and is refused. With either side null there is no edge to check.
    if (sourceNode != nullptr && targetNode != nullptr && ReachesThroughInputs(sourceNode, targetNode))
    {
        ErrorString("Cannot connect a playable as an input of itself or of one of its inputs: the graph would be "
                    "a cycle.");
        return 0;
    }
    return Playable::Connect(sourceNode, targetNode, sourcePort, targetPort) ? 1 : 0;
}

void Playable_DisconnectInternal(ScriptingObjectPtr target, int32_t port)
{
    // Unlike ConnectInternal, a null target raises here.
    Playable::Disconnect(&NodeOrThrow(target), port);
}

// An empty port, or one whose entry is not a real node, reads as null in managed code rather than
// raising.
ScriptingObjectPtr ManagedOf(const Playable* node)
{
    return IsPlayableNode(node) ? node->GetManagedObject() : nullptr;
}

ScriptingObjectPtr Playable_GetInput(ScriptingObjectPtr self, int32_t port)
{
    return ManagedOf(NodeOrThrow(self).GetInput(port));
}

ScriptingObjectPtr Playable_GetOutput(ScriptingObjectPtr self, int32_t port)
{
    return ManagedOf(NodeOrThrow(self).GetOutput(port));
}

int32_t Playable_get_inputCount(ScriptingObjectPtr self)
{
    return NodeOrThrow(self).GetInputCount();
}

int32_t Playable_get_outputCount(ScriptingObjectPtr self)
{
    return NodeOrThrow(self).GetOutputCount();
}

void Playable_ClearInputs(ScriptingObjectPtr self)
{
    Playable::ClearInputs(&NodeOrThrow(self));
}
} // namespace

void RegisterPlayableBindings()
{
    // The text before the colons is the managed type with its namespace, the text after them the
    // method. It must match the managed declaration exactly, and the function's parameters must
    // match that method's, with `self` first for instance methods.
    RegisterBinding("QuarnEngine.Experimental.Director.Playable::InstantiateEnginePlayable",
                    &Playable_InstantiateEnginePlayable);
    RegisterBinding("QuarnEngine.Experimental.Director.Playable::ReleaseEnginePlayable", &Playable_ReleaseEnginePlayable);
    RegisterBinding("QuarnEngine.Experimental.Director.Playable::GenerateUniqueId", &Playable_GenerateUniqueId);
    RegisterBinding("QuarnEngine.Experimental.Director.Playable::GetUniqueIDInternal", &Playable_GetUniqueIDInternal);
    RegisterBinding("QuarnEngine.Experimental.Director.Playable::SetInputWeightInternal",
                    &Playable_SetInputWeightInternal);
    RegisterBinding("QuarnEngine.Experimental.Director.Playable::GetInputWeightInternal",
                    &Playable_GetInputWeightInternal);
    RegisterBinding("QuarnEngine.Experimental.Director.Playable::get_time", &Playable_get_time);
    RegisterBinding("QuarnEngine.Experimental.Director.Playable::set_time", &Playable_set_time);
    RegisterBinding("QuarnEngine.Experimental.Director.Playable::get_state", &Playable_get_state);
    RegisterBinding("QuarnEngine.Experimental.Director.Playable::set_state", &Playable_set_state);
    RegisterBinding("QuarnEngine.Experimental.Director.Playable::ConnectInternal", &Playable_ConnectInternal);
    RegisterBinding("QuarnEngine.Experimental.Director.Playable::DisconnectInternal", &Playable_DisconnectInternal);
    RegisterBinding("QuarnEngine.Experimental.Director.Playable::GetInput", &Playable_GetInput);
    RegisterBinding("QuarnEngine.Experimental.Director.Playable::GetOutput", &Playable_GetOutput);
    RegisterBinding("QuarnEngine.Experimental.Director.Playable::get_inputCount", &Playable_get_inputCount);
    RegisterBinding("QuarnEngine.Experimental.Director.Playable::get_outputCount", &Playable_get_outputCount);
    RegisterBinding("QuarnEngine.Experimental.Director.Playable::ClearInputs", &Playable_ClearInputs);
}
