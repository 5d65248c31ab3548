// The write pass's pose steps: every writer needs its pose written; humanoid writers first run the IK layers
// (each layer a controller marks for the IK pass sends "OnAnimatorIK" and the behaviours' IK messages), all
// humanoids step by step, then every writer writes its pose once.
#include <algorithm>

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Gaitrix/Avatar/AvatarConstant.h"
#include "Runtime/Animation/Gaitrix/Controller/ControllerConstant.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Messages/MessageDescriptor.h"
#include "Runtime/Objects/Messages/NativeMessages.h"
#include "Runtime/Objects/Scene/GameObject.h"

namespace animatorhumanoid
{
/// The supported-messages bit of a script implementing OnAnimatorIK.
constexpr uint32_t kOnAnimatorIKBit = 0x80;
/// The behaviours' IK message.
constexpr uint32_t kStateIKMask = 16;
} // namespace animatorhumanoid

bool Animator::IsHumanoid() const
{
    const gaitrix::AvatarConstant* avatar = UsableAvatarConstant();
    return avatar != nullptr && gaitrix::IsHumanoid(*avatar);
}

bool Animator::NeedsIKOnLayer(int32_t layer)
{
    for (AnimatorControllerPlayable* playable : ControllerPlayables())
    {
        const gaitrix::ControllerConstant* constant = playable->IsValid() ? playable->GetConstant() : nullptr;
        if (constant == nullptr || layer >= playable->GetLayerCount())
            continue;
        const gaitrix::LayerConstant* layerConstant = constant->m_LayerArray[uint32_t(layer)].Get();
        if (layerConstant != nullptr && layerConstant->m_IKPass)
            return true;
    }
    return false;
}

void Animator::SendAnimatorIK(int32_t layer)
{
    m_InIK = true;
    Quarn::GameObject* go = GetGameObjectPtr();
    if (go != nullptr && (go->GetSupportedMessageMask() & animatorhumanoid::kOnAnimatorIKBit) != 0)
    {
        const bool previous = IsImmediateDestroyForbidden();
        SetImmediateDestroyForbidden(true);
        MessageArgument argument = MessageArgument::FromInt(layer, kOnAnimatorIK.parameterKind);
        go->SendNativeMessage(kOnAnimatorIK, argument);
        SetImmediateDestroyForbidden(previous);
    }
    if (m_Bound)
    {
        const bool previous = IsImmediateDestroyForbidden();
        SetImmediateDestroyForbidden(true);
        SendStateMachineMessages(animatorhumanoid::kStateIKMask);
        SetImmediateDestroyForbidden(previous);
    }
    m_InIK = false;
}

void Animator::WritePoses(std::span<Animator* const> writers)
{
    // Taken only when there are humanoids: a pass of sprite rigs allocates nothing here.
    dynamic_array<Animator*> humanoids(kMemTempAlloc);
    int32_t layers = 0;
    for (Animator* animator : writers)
    {
        for (AnimatorControllerPlayable* playable : animator->ControllerPlayables())
            layers = std::max(layers, playable->GetLayerCount());
        if (animator->IsHumanoid())
        {
            if (humanoids.empty())
                humanoids.reserve(writers.size());
            humanoids.push_back(animator);
            animator->m_IKPass = true;
            animator->m_NeedsIKSolve = true;
        }
        animator->m_NeedsPoseWrite = true;
    }
    // Step by step over all humanoids: every pose prepared, then every IK solved, then every pose written.
    if (!humanoids.empty())
    {
        for (Animator* animator : humanoids)
            if (animator->m_Bound)
                animator->PrepareHumanPose();
        for (Animator* animator : humanoids)
            if (animator->m_Bound)
                animator->SolveHumanIK();
        for (Animator* animator : humanoids)
            if (animator->m_Bound)
                animator->WritePose();
    }
    // The IK layers: a handler may release an animator, which then takes no further part.
    for (int32_t layer = 0; layer < layers && !humanoids.empty(); ++layer)
    {
        for (Animator* animator : humanoids)
        {
            if (!animator->m_Bound)
                continue;
            const bool needed = animator->NeedsIKOnLayer(layer);
            if (needed)
                animator->SendAnimatorIK(layer);
            animator->m_IKPass = false;
            animator->m_NeedsIKSolve = needed;
            animator->m_NeedsPoseWrite = needed;
        }
        for (Animator* animator : humanoids)
            if (animator->m_Bound)
                animator->SolveHumanIK();
        for (Animator* animator : humanoids)
            if (animator->m_Bound)
                animator->WritePose();
    }
    for (Animator* animator : writers)
        if (animator->m_Bound)
            animator->WritePose();
}
