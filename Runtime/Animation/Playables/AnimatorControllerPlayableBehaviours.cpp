// The controller playable's state machine behaviours: the copies it makes of the behaviours its controller
// references for one animator, and the delivery of state and state machine messages to the behaviours of a
// state or state machine, found by (state, layer) in the controller's behaviour description.
#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Animation/Core/Controller/AnimatorController.h"
#include "Runtime/Animation/Core/Controller/StateMachineBehaviourDescription.h"
#include "Runtime/Animation/Gaitrix/StateMachine/StateMachineEvaluation.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Lifecycle/CloneObject.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Runtime/Scripting/Core/MonoScriptCache.h"
#include "Runtime/Scripting/Core/ScriptingInvocation.h"
#include "Runtime/Scripting/Core/ScriptingMethodQueries.h"
#include "Runtime/Scripting/Core/ScriptingObjectBridge.h"
#include "Runtime/Serialize/Transfer/References/ObjectIdentity.h"

namespace controllerbehaviours
{
/// Hide flags of an animator's own copy of a behaviour.
constexpr uint32_t kBehaviourCopyHideFlags = 61;

// The class ID check makes the downcast valid, and null passes through as null, so callers hand in
// a lookup or clone result directly and test once.
MonoBehaviour* AsBehaviour(Object* object)
{
    return object != nullptr && IsDerivedFromClassID(object->GetClassID(), MonoBehaviour::kClassID)
               ? static_cast<MonoBehaviour*>(object)
               : nullptr;
}

// Creation and destruction both ask this, and the answers must agree: a shared behaviour's entry
// is the source's own ID, not a copy's. A behaviour without a script cache counts as unshared, so
// it is copied.
bool IsShared(const MonoBehaviour& behaviour)
{
    const MonoScriptCache* cache = behaviour.GetScriptCache();
    return cache != nullptr && cache->isSharedBetweenAnimators;
}

/// The script method slot of a message bit, or -1.
int32_t MethodSlotOf(uint32_t message)
{
    // The value is matched whole, not bit by bit: state machine enter and exit combined, 32 + 64 =
    // 96, gives -1.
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

// Orders by state ID, then by layer: (5, 2) comes before (7, 0), which comes before (7, 1). The
// controller's ranges must be sorted this way for the binary search in SendBehaviourMessage to
// find them.
bool KeyLess(const StateKey& a, const StateKey& b)
{
    return a.m_StateID != b.m_StateID ? a.m_StateID < b.m_StateID : a.m_LayerIndex < b.m_LayerIndex;
}
} // namespace controllerbehaviours

void AnimatorControllerPlayable::CreateStateMachineBehaviours(Object* animator)
{
    using namespace controllerbehaviours;
    // A filled list is kept, so a call for another animator changes nothing here until
    // DestroyStateMachineBehaviours has emptied it.
    if (m_Controller != nullptr && m_Constant != nullptr && m_StateMachineBehaviours.empty())
    {
        // Held as an ID and looked up again for each message, so an animator that has gone is
        // noticed. A null animator gives 0, which turns WantsStateMachineMessages off.
        m_MessageAnimator = animator != nullptr ? animator->GetInstanceID() : 0;
        const std::vector<PPtr<StateMachineBehaviourClass>>& references = m_Controller->GetBehaviourReferences();
        // Entry i must stay paired with reference i, because the description's indices select
        // entries by position. Skipped references therefore keep their 0 instead of being left
        // out.
        m_StateMachineBehaviours.assign(references.size(), 0);
        for (size_t i = 0; i < references.size(); ++i)
        {
            MonoBehaviour* source = AsBehaviour(ResolvePersistentReference(references[i].GetInstanceID()));
            if (source == nullptr)
                continue;
            if (IsShared(*source))
            {
                m_StateMachineBehaviours[i] = source->GetInstanceID();
                continue;
            }
            Object* copy = CloneObject(source);
            // A clone of another type is destroyed at once, since no entry would record it for
            // later destruction; the entry stays 0.
            if (MonoBehaviour* behaviour = AsBehaviour(copy))
            {
                behaviour->SetName((std::string(source->GetName()) + "(Clone)").c_str());
                behaviour->SetHideFlags(kBehaviourCopyHideFlags);
                m_StateMachineBehaviours[i] = behaviour->GetInstanceID();
            }
            else if (copy != nullptr)
                DestroyObjectWithChecks(copy, true);
        }
    }
    AnimationPlayable::CreateStateMachineBehaviours(animator);
}

void AnimatorControllerPlayable::DestroyStateMachineBehaviours()
{
    using namespace controllerbehaviours;
    // Taken out first: a behaviour's destruction must not find the list it is being removed from.
    std::vector<InstanceID> behaviours;
    // The swap also leaves the member empty, so messages sent during the destruction return early
    // and the behaviours can be made again afterwards.
    behaviours.swap(m_StateMachineBehaviours);
    m_MessageAnimator = 0;
    for (InstanceID id : behaviours)
        if (MonoBehaviour* behaviour = AsBehaviour(Object::FindInstanceIDInMap(id)); behaviour != nullptr && !IsShared(*behaviour))
            DestroyObjectWithChecks(behaviour, true);
    AnimationPlayable::DestroyStateMachineBehaviours();
}

bool AnimatorControllerPlayable::WantsStateMachineMessages() const
{
    // The list alone is not enough: behaviours made with a null animator fill it while the
    // animator ID stays 0.
    return HasStateMachineBehaviours() && m_MessageAnimator != 0;
}

void AnimatorControllerPlayable::SendStateMachineMessage(uint32_t hash, int32_t layer, uint32_t message)
{
    // The hash is both the lookup key and the integer the script receives. The cast keeps its
    // bits, so 0xFFFFFFFF arrives as -1.
    SendBehaviourMessage(hash, layer, message, nullptr, int32_t(hash));
}

bool AnimatorControllerPlayable::SendStateMessage(const AnimatorStateInfo& info, int32_t layer, uint32_t message)
{
    // The full path ID is the key. The layer serves twice, as the second half of the key and as
    // the script's integer argument.
    return SendBehaviourMessage(info.fullPathID, layer, message, &info, layer);
}

bool AnimatorControllerPlayable::SendBehaviourMessage(uint32_t key, int32_t layer, uint32_t message,
                                                      const AnimatorStateInfo* info, int32_t argument)
{
    using namespace controllerbehaviours;
    Object* animator = Object::FindInstanceIDInMap(m_MessageAnimator);
    if (m_Controller == nullptr || animator == nullptr || m_StateMachineBehaviours.empty())
        return false;
    // Resolved before the search, so an unknown message warns even when the key has no behaviours.
    const int32_t slot = MethodSlotOf(message);
    if (slot < 0)
    {
        WarningStringObject(FormatString("Unknow Message ID: %x", message), animator->GetInstanceID());
        return false;
    }
    const StateMachineBehaviourVectorDescription& description = m_Controller->GetBehaviourDescription();
    const StateRangeList& ranges = description.m_StateMachineBehaviourRanges;
    const StateKey wanted{key, layer};
    const auto found = std::lower_bound(ranges.begin(), ranges.end(), wanted,
                                        [](const auto& entry, const StateKey& k) { return KeyLess(entry.first, k); });
    // The search yields the first key not below the wanted one, which may be a larger one: with
    // (5, 0) and (9, 0) listed, (7, 0) lands on (9, 0) and is rejected here.
    if (found == ranges.end() || KeyLess(wanted, found->first))
        return false;
    // The range's behaviours are taken first: a behaviour may rebind the animator, which remakes the list,
    // or change the controller. The usual few fit on the stack.
    const StateRange range = found->second;
    constexpr uint32_t kInline = 16;
    InstanceID inlineIDs[kInline];
    std::vector<InstanceID> heapIDs;
    InstanceID* ids = inlineIDs;
    // A count of 16 still uses the stack array; 17 moves to the heap.
    if (range.m_Count > kInline)
    {
        heapIDs.resize(range.m_Count);
        ids = heapIDs.data();
    }
    {
        // These references end with the block, before any script runs and can change the vectors
        // behind them.
        const std::vector<InstanceID>& behaviours = m_StateMachineBehaviours;
        const std::vector<uint32_t>& indices = description.m_StateMachineBehaviourIndices;
        for (uint32_t i = 0; i < range.m_Count; ++i)
        {
            // Added in 64 bits so that the sum cannot wrap: start 0xFFFFFFFF plus 1 fails the
            // bounds check instead of reading entry 0.
            const uint64_t at = uint64_t(range.m_StartIndex) + i;
            // Two steps: with start 4 and i = 1, indices[5] is read, and if it holds 2, ids[1]
            // becomes behaviours[2]. An index outside either table gives no behaviour.
            ids[i] = at < indices.size() && indices[size_t(at)] < behaviours.size() ? behaviours[indices[size_t(at)]]
                                                                                     : kInstanceIDNone;
        }
    }
    // A state message takes (animator, state, layer), a state machine message (animator, hash); either may
    // add the playable, which has no managed object.
    const int32_t shortForm = info != nullptr ? 3 : 2;
    bool anyRan = false;
    // Tested before each call because a script may cause the controller memory to be freed; the
    // remaining behaviours are then skipped.
    for (uint32_t i = 0; i < range.m_Count && IsValid(); ++i)
    {
        if (ids[i] == kInstanceIDNone)
            continue;
        // Looked up only now, as an earlier behaviour's call may have destroyed or disabled this
        // one.
        MonoBehaviour* behaviour = AsBehaviour(Object::FindInstanceIDInMap(ids[i]));
        if (behaviour == nullptr || behaviour->GetInstance() == nullptr || !behaviour->GetEnabled())
            continue;
        const MonoScriptCache* cache = behaviour->GetScriptCache();
        const ScriptingMethodPtr method = cache != nullptr ? cache->GetMethod(slot) : nullptr;
        const int32_t parameters = method != nullptr ? GetScriptingMethodParamCount(method) : 0;
        // State messages accept 3 or 4 parameters, state machine messages 2 or 3. A missing method
        // counts as 0 and is skipped too.
        if (parameters != shortForm && parameters != shortForm + 1)
            continue;
        // The animator may have gone in an earlier behaviour's call.
        animator = Object::FindInstanceIDInMap(m_MessageAnimator);
        if (animator == nullptr)
            break;
        // A fresh copy per call, so changes made through the address passed below reach neither
        // the caller's info nor the next behaviour.
        AnimatorStateInfo state = info != nullptr ? *info : AnimatorStateInfo{};
        ScriptingInvocation invocation(method);
        invocation.object = behaviour->GetInstance();
        invocation.objectInstanceIDContextForException = behaviour->GetInstanceID();
        // Arguments are positional, so the order of these additions must match the script method's
        // signature.
        invocation.Arguments().AddObject(GetOrCreateScriptingWrapper(animator));
        if (info != nullptr)
            invocation.Arguments().AddStruct(&state);
        invocation.Arguments().AddInt(argument);
        if (parameters == shortForm + 1)
            invocation.Arguments().AddObject(nullptr);
        ScriptingExceptionPtr raised = nullptr;
        invocation.Invoke(raised);
        // An exception does not end the loop: if the first behaviour throws and the second returns
        // normally, the result is true.
        anyRan = anyRan || raised == nullptr;
    }
    return anyRan;
}
