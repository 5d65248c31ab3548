#include "Runtime/Animation/Animator/StateMachineBehaviourMessages.h"

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Controller/AnimatorController.h"
#include "Runtime/Animation/Gaitrix/Controller/ControllerWorkspace.h"
#include "Runtime/Animation/Gaitrix/StateMachine/StateMachineEvaluation.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Lifecycle/CloneObject.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Scripting/MonoBehaviour.h"
#include "Runtime/Scripting/MonoScriptCache.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingMethodQueries.h"
#include "Runtime/Scripting/ScriptingObjectBridge.h"

namespace statemachinemessages
{
/// Hide flags of an animator's own copy of a behaviour.
constexpr uint32_t kBehaviourCopyHideFlags = 61;

MonoBehaviour* AsBehaviour(Object* object)
{
    return object != nullptr && IsDerivedFromClassID(object->GetClassID(), MonoBehaviour::kClassID)
               ? static_cast<MonoBehaviour*>(object)
               : nullptr;
}

bool IsShared(const MonoBehaviour& behaviour)
{
    const MonoScriptCache* cache = behaviour.GetScriptCache();
    return cache != nullptr && cache->isSharedBetweenAnimators;
}

/// The script method slot of a message bit, or -1.
int32_t MethodSlotOf(uint32_t message)
{
    switch (message)
    {
    case gaitrix::kStateMessageEnter: return kScriptOnStateEnter;
    case gaitrix::kStateMessageExit: return kScriptOnStateExit;
    case gaitrix::kStateMessageUpdate: return kScriptOnStateUpdate;
    case gaitrix::kStateMessageMove: return kScriptOnStateMove;
    case gaitrix::kStateMessageIK: return kScriptOnStateIK;
    case gaitrix::kStateMachineMessageEnter: return kScriptOnStateMachineEnter;
    case gaitrix::kStateMachineMessageExit: return kScriptOnStateMachineExit;
    default: return -1;
    }
}

bool KeyLess(const StateKey& a, const StateKey& b)
{
    return a.m_StateID != b.m_StateID ? a.m_StateID < b.m_StateID : a.m_LayerIndex < b.m_LayerIndex;
}
} // namespace statemachinemessages

void CreateStateMachineBehaviours(AnimatorControllerPlayable& playable)
{
    using namespace statemachinemessages;
    AnimatorController* controller = playable.GetController();
    std::vector<InstanceID>& behaviours = playable.GetStateMachineBehaviours();
    if (controller == nullptr || playable.GetConstant() == nullptr || !behaviours.empty())
        return;
    const std::vector<PPtr<StateMachineBehaviourClass>>& references = controller->GetBehaviours();
    behaviours.assign(references.size(), kInstanceIDNone);
    for (size_t i = 0; i < references.size(); ++i)
    {
        MonoBehaviour* source = AsBehaviour(ResolvePersistentReference(references[i].GetInstanceID()));
        if (source == nullptr)
            continue;
        if (IsShared(*source))
        {
            behaviours[i] = source->GetInstanceID();
            continue;
        }
        Object* copy = CloneObject(source);
        if (MonoBehaviour* behaviour = AsBehaviour(copy))
        {
            behaviour->SetName((std::string(source->GetName()) + "(Clone)").c_str());
            behaviour->SetHideFlags(kBehaviourCopyHideFlags);
            behaviours[i] = behaviour->GetInstanceID();
        }
    }
}

void DestroyStateMachineBehaviours(AnimatorControllerPlayable& playable)
{
    using namespace statemachinemessages;
    // Taken out first: a behaviour's destruction must not find the list it is being removed from.
    std::vector<InstanceID> behaviours;
    behaviours.swap(playable.GetStateMachineBehaviours());
    for (InstanceID id : behaviours)
        if (MonoBehaviour* behaviour = AsBehaviour(Object::FindInstanceIDInMap(id)); behaviour != nullptr && !IsShared(*behaviour))
            DestroyObjectWithChecks(behaviour, true);
}

bool SendStateMessage(AnimatorControllerPlayable& playable, Animator& animator, const AnimatorStateInfo& info,
                      int32_t layer, uint32_t message)
{
    using namespace statemachinemessages;
    AnimatorController* controller = playable.GetController();
    if (controller == nullptr)
        return false;
    const int32_t slot = MethodSlotOf(message);
    if (slot < 0)
    {
        WarningStringObject(FormatString("Unknow Message ID: %x", message), animator.GetInstanceID());
        return false;
    }
    const StateMachineBehaviourVectorDescription& description = controller->GetBehaviourDescription();
    const StateRangeList& ranges = description.m_StateMachineBehaviourRanges;
    const StateKey key{info.fullPathID, layer};
    const auto found = std::lower_bound(ranges.begin(), ranges.end(), key,
                                        [](const auto& entry, const StateKey& k) { return KeyLess(entry.first, k); });
    if (found == ranges.end() || KeyLess(key, found->first))
        return false;
    // Copied: a behaviour may rebind the animator, which rebuilds the list.
    const std::vector<InstanceID> behaviours = playable.GetStateMachineBehaviours();
    const std::vector<uint32_t> indices = description.m_StateMachineBehaviourIndices;
    const StateRange range = found->second;
    bool anyRan = false;
    for (uint32_t i = 0; i < range.m_Count && playable.IsValid(); ++i)
    {
        const uint64_t at = uint64_t(range.m_StartIndex) + i;
        if (at >= indices.size() || indices[size_t(at)] >= behaviours.size())
            continue;
        MonoBehaviour* behaviour = AsBehaviour(Object::FindInstanceIDInMap(behaviours[indices[size_t(at)]]));
        if (behaviour == nullptr || behaviour->GetInstance() == nullptr || !behaviour->GetEnabled())
            continue;
        const MonoScriptCache* cache = behaviour->GetScriptCache();
        const ScriptingMethodPtr method = cache != nullptr ? cache->GetMethod(slot) : nullptr;
        const int32_t parameters = method != nullptr ? GetScriptingMethodParamCount(method) : 0;
        // Only the two state message forms can be given their arguments.
        if (parameters != 3 && parameters != 4)
            continue;
        AnimatorStateInfo argument = info;
        ScriptingInvocation invocation(method);
        invocation.object = behaviour->GetInstance();
        invocation.objectInstanceIDContextForException = behaviour->GetInstanceID();
        invocation.Arguments().AddObject(GetOrCreateScriptingWrapper(&animator));
        invocation.Arguments().AddStruct(&argument);
        invocation.Arguments().AddInt(layer);
        if (parameters == 4)
            invocation.Arguments().AddObject(nullptr); // the playable has no managed object
        ScriptingExceptionPtr raised = nullptr;
        invocation.Invoke(raised);
        anyRan = anyRan || raised == nullptr;
    }
    return anyRan;
}

bool Animator::SendStateMachineMessages(uint32_t mask)
{
    bool anyRan = false;
    // Copied: a behaviour's message may release the bindings, which empties the list.
    const dynamic_array<AnimatorControllerPlayable*>& list = ControllerPlayables();
    const std::vector<AnimatorControllerPlayable*> playables(list.begin(), list.end());
    const bool wasForbidden = IsImmediateDestroyForbidden();
    SetImmediateDestroyForbidden(true);
    for (AnimatorControllerPlayable* playable : playables)
    {
        const gaitrix::ControllerConstant* constant = playable->GetConstant();
        const gaitrix::ControllerWorkspace* workspace = playable->GetWorkspace();
        const gaitrix::ControllerMemory* memory = playable->GetControllerMemory();
        if (!m_Bound || constant == nullptr || workspace == nullptr || memory == nullptr ||
            !playable->HasStateMachineBehaviours() || memory->m_FirstEval == 0)
            continue;
        for (uint32_t machine = 0; machine < constant->m_StateMachineCount && m_Bound; ++machine)
        {
            if (machine >= workspace->stateMachineCount || workspace->stateMachineOutputs[machine] == nullptr)
                break;
            const gaitrix::StateMachineOutput& output = *workspace->stateMachineOutputs[machine];
            // An exit in the first set: it belongs to the state left, the second to the one now current.
            const bool exited = (output.currentStateMessages & gaitrix::kStateMessageExit) != 0;
            const struct
            {
                uint32_t messages;
                int32_t which;
            } sets[] = {{output.currentStateMessages, exited ? 2 : 0}, {output.nextStateMessages, exited ? 0 : 1}};
            for (uint32_t layer = 0; layer < constant->m_LayerCount && m_Bound; ++layer)
            {
                if (constant->m_LayerArray[layer]->m_StateMachineIndex != machine)
                    continue;
                for (const auto& set : sets)
                {
                    const uint32_t pending = set.messages & mask;
                    if (set.messages == gaitrix::kStateMessageNone || pending == 0)
                        continue;
                    AnimatorStateInfo info;
                    if (!playable->GetStateInfo(int32_t(layer), set.which, info))
                        continue;
                    for (uint32_t bit = 1; bit <= gaitrix::kStateMessageIK && m_Bound; bit <<= 1)
                        if ((pending & bit) != 0)
                            anyRan = SendStateMessage(*playable, *this, info, int32_t(layer), bit) || anyRan;
                }
            }
        }
    }
    SetImmediateDestroyForbidden(wasForbidden);
    return anyRan;
}
