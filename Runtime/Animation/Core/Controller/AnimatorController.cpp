/*
 * Keeps a controller's compiled constant usable from load to destruction and passes changes of its
 * clips on to its dependents. After a load the data is checked first, then the clips are linked
 * and the clip binding set is built from whatever constant the check lets through. The constant
 * and the set share the asset's blocks, so they are released together. A constant that fails the
 * check stays stored, but evaluation gets a shared empty one instead. Messages from linked clips
 * arrive through handlers registered with the class.
 */
#include "Runtime/Animation/Core/Controller/AnimatorController.h"
#include "Runtime/Animation/Core/Controller/AnimatorControllerTransfer.h"

#include <cinttypes>
#include <new>

#include "Runtime/Animation/Gaitrix/Controller/ControllerValidation.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Messages/NativeMessages.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"

namespace animatorcontroller
{
/// A clip of the controller changed or is going away: the animators rebind.
void ForwardMotionChange(Object* receiver, int32_t, MessageArgument*)
{
    // The cast holds because the handler is registered under AnimatorController's class ID, and
    // that class derives from RuntimeAnimatorController.
    static_cast<RuntimeAnimatorController*>(receiver)->NotifyDependents();
}

void InitializeAnimatorControllerClass()
{
    gaitrix::RegisterControllerRenamedFields();
    if (IsMessageHandlerRegistrationOpen())
    {
        AddComponentMessageHandler(AnimatorController::kClassID, kOnDidModifyMotion, &ForwardMotionChange, 0);
        AddComponentMessageHandler(AnimatorController::kClassID, kOnDidDeleteMotion, &ForwardMotionChange, 0);
    }
}

// One instance serves every controller that failed its check. It is static, so the pointer handed
// out by GetControllerConstant outlives any controller.
const gaitrix::ControllerConstant& EmptyControllerConstant()
{
    static const gaitrix::ControllerConstant empty;
    return empty;
}
} // namespace animatorcontroller
using namespace animatorcontroller;

AnimatorController::AnimatorController(MemoryLabel label, ObjectCreationMode mode) : RuntimeAnimatorController(label, mode)
{
}

AnimatorController::~AnimatorController()
{
    ReleaseController();
}

// Nothing is deleted one by one: the root and the binding set live in m_BlobAllocator, whose
// release frees them at once. The pointers are cleared so that none is left pointing into freed
// blocks, and a later GetOrCreateController starts afresh.
void AnimatorController::ReleaseController()
{
    m_ClipBindingSet = nullptr;
    m_Controller = nullptr;
    m_ControllerSize = 0;
    m_ControllerValid = true;
    m_BlobAllocator.Release();
}

gaitrix::ControllerConstant* AnimatorController::GetOrCreateController()
{
    if (m_Controller == nullptr)
    {
        // The blocks hand out raw memory, so the record is constructed in place to get its
        // defaults. When the allocation fails, m_Controller stays null and callers have to test
        // the result.
        void* memory = m_BlobAllocator.Allocate(sizeof(gaitrix::ControllerConstant), 8);
        if (memory != nullptr)
            m_Controller = new (memory) gaitrix::ControllerConstant();
    }
    return m_Controller;
}

const gaitrix::ControllerConstant* AnimatorController::GetControllerConstant() const
{
    if (m_Controller == nullptr)
        return nullptr;
    return m_ControllerValid ? m_Controller : &EmptyControllerConstant();
}

const std::string& AnimatorController::FindTOSText(uint32_t id) const
{
    // Gives a missing ID something to refer to, since the function returns a reference.
    static const std::string empty;
    const auto found = m_TOS.find(id);
    return found == m_TOS.end() ? empty : found->second;
}

QUARN_DEFINE_OBJECT_TRANSFERS(AnimatorController)

void AnimatorController::AwakeAfterLoad(int32_t mode)
{
    RuntimeAnimatorController::AwakeAfterLoad(mode);
    // Has to precede the building of the set, because GetControllerConstant chooses by the
    // m_ControllerValid set here. A controller whose check fails gets a set built from the empty
    // constant.
    CheckLoadedData();
    // A repeated awake runs the check again but keeps the existing links and set.
    if (m_ClipBindingSet != nullptr || m_Controller == nullptr)
        return;
    RebuildClipLinks();
    m_ClipBindingSet = CreateControllerClipBindingSet(GetControllerConstant(), m_AnimationClips, m_BlobAllocator);
}

void AnimatorController::ReleaseBeforeDestroy()
{
    // Released before the base call notifies the dependents, so an animator that asks during the
    // message finds neither constant nor set.
    ReleaseController();
    m_TOS.clear();
    m_AnimationClips.clear();
    m_StateMachineBehaviours.clear();
    m_StateMachineBehaviourVectorDescription = StateMachineBehaviourVectorDescription{};
    RuntimeAnimatorController::ReleaseBeforeDestroy();
}

void AnimatorController::CheckLoadedData()
{
    // Having no constant counts as valid, and the test for null also guards the dereference. The
    // clip count is the bound the constant is checked against.
    m_ControllerValid = m_Controller == nullptr ||
                        gaitrix::ValidateControllerConstant(*m_Controller, uint32_t(m_AnimationClips.size()), GetName());
    DropOutOfRangeBehaviours();
}

void AnimatorController::DropOutOfRangeBehaviours()
{
    StateRangeList& ranges = m_StateMachineBehaviourVectorDescription.m_StateMachineBehaviourRanges;
    std::vector<uint32_t>& indices = m_StateMachineBehaviourVectorDescription.m_StateMachineBehaviourIndices;
    size_t kept = 0;
    for (size_t i = 0; i < ranges.size(); ++i)
    {
        const StateRange& range = ranges[i].second;
        // Added in 64 bits because a 32-bit sum could wrap: start 4294967295 with count 2 would
        // become 1 and pass. With 5 indices, start 3 and count 2 ends exactly at 5 and is kept,
        // while start 4 and count 2 is dropped.
        if (uint64_t(range.m_StartIndex) + range.m_Count > indices.size())
        {
            ErrorStringObject(FormatString("Animator controller \"%s\": the behaviours of state %" PRIu32
                                           " (%" PRIu32 " from %" PRIu32 ") lie past the %zu indices; they are dropped.",
                                           GetName(), ranges[i].first.m_StateID, range.m_Count, range.m_StartIndex,
                                           indices.size()),
                              GetInstanceID());
            continue;
        }
        // Closes the gaps in place and keeps the order; kept never exceeds i, so no unread range
        // is overwritten. If the second of three is dropped, the third moves to slot 1 and the
        // list shrinks to 2.
        ranges[kept++] = ranges[i];
    }
    ranges.resize(kept);
    // An index past the behaviours is set to none, so the ranges after it keep their places.
    for (uint32_t& index : indices)
        if (index >= m_StateMachineBehaviours.size() && index != kNoBehaviourIndex)
        {
            ErrorStringObject(FormatString("Animator controller \"%s\": behaviour index %" PRIu32
                                           " lies past the %zu behaviours; it is dropped.",
                                           GetName(), index, m_StateMachineBehaviours.size()),
                              GetInstanceID());
            // The loop passes over this value, so a later check does not log the same index again.
            index = kNoBehaviourIndex;
        }
}

QUARN_REGISTER_CLASS(AnimatorController, AnimatorController, &InitializeAnimatorControllerClass, nullptr, nullptr)
