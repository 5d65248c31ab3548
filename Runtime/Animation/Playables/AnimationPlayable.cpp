/*
 * Gives the nodes of an animation tree their default behaviour: an operation is passed on to the
 * connected inputs, so a call on the root reaches the tree below unless a node kind overrides it.
 * PrepareEvaluation supplies missing evaluation memory and lowers the rebind flag that
 * SetInputConnection raises and NeedsRebind reports. Teardown takes two walks in order,
 * ReleaseTree and then DestroyTree, both reaching the inputs before the node that leads to them.
 */
#include "Runtime/Animation/Playables/AnimationPlayable.h"

#include "Runtime/Core/Allocator/MemoryLabel.h"

AnimationPlayable::AnimationPlayable() : Playable(nullptr), m_Allocator(kMemAnimation) {}

void AnimationPlayable::ReleaseScriptHandle()
{
    // The flag makes a second release skip the buffers, and lowering it lets a later
    // PrepareEvaluation allocate them again.
    if (m_MemoryAllocated)
    {
        FreeMemory();
        m_MemoryAllocated = false;
    }
    Playable::ReleaseScriptHandle();
}

bool AnimationPlayable::SetInputConnection(Playable* source, int32_t port)
{
    const bool connected = Playable::SetInputConnection(source, port);
    // Raised whether or not the connection succeeded; the result is only handed back.
    m_BindingsDirty = true;
    return connected;
}

void AnimationPlayable::AllocateMemory(const AnimationEvaluationConstant&)
{
    m_MemoryAllocated = true;
}

void AnimationPlayable::CollectClips(std::vector<const AnimationClip*>& clips)
{
    for (int32_t i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* input = GetAnimationInput(i))
            input->CollectClips(clips);
}

void AnimationPlayable::PrepareEvaluation(const AnimationEvaluationConstant& constant, AnimationOutput* output)
{
    PrepareOwnMemory(constant);
    m_BindingsDirty = false;
    for (int32_t i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* input = GetAnimationInput(i))
            input->PrepareEvaluation(constant, output);
}

void AnimationPlayable::CollectEventClips(std::vector<AnimationEventClip>& clips, float weight)
{
    // Weights multiply along the path: below a root called with 1, an input of weight 0.5 whose
    // own input weighs 0.4 passes 0.2 to the latter.
    for (int32_t i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* input = GetAnimationInput(i))
            input->CollectEventClips(clips, weight * GetInputWeight(i));
}

void AnimationPlayable::CollectControllerPlayables(dynamic_array<AnimatorControllerPlayable*>& playables)
{
    for (int32_t i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* input = GetAnimationInput(i))
            input->CollectControllerPlayables(playables);
}

void AnimationPlayable::DeallocateMemory()
{
    for (int32_t i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* input = GetAnimationInput(i))
            input->DeallocateMemory();
}

void AnimationPlayable::CreateStateMachineBehaviours(Object* animator)
{
    for (int32_t i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* input = GetAnimationInput(i))
            input->CreateStateMachineBehaviours(animator);
}

void AnimationPlayable::DestroyStateMachineBehaviours()
{
    for (int32_t i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* input = GetAnimationInput(i))
            input->DestroyStateMachineBehaviours();
}

bool AnimationPlayable::NeedsRebind() const
{
    if (m_BindingsDirty)
        return true;
    for (int32_t i = 0; i < GetInputCount(); ++i)
        if (const AnimationPlayable* input = GetAnimationInput(i); input != nullptr && input->NeedsRebind())
            return true;
    return false;
}

void AnimationPlayable::DestroyTree(gaitrix::memory::Allocator& allocator)
{
    // The inputs go first because they are reached through this node's ports, which DestroySelf
    // ends.
    for (int32_t i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* input = GetAnimationInput(i))
            input->DestroyTree(allocator);
    DestroySelf(allocator);
}

void AnimationPlayable::DestroySelf(gaitrix::memory::Allocator& allocator)
{
    // The memory must be freed by the address the allocator gave, which is that of the most
    // derived object. The cast finds it and has to come before the destructor, after which the
    // object's dynamic type is gone.
    void* memory = dynamic_cast<void*>(this);
    this->~AnimationPlayable();
    allocator.Deallocate(memory);
}

bool AnimationConnect(AnimationPlayable* source, AnimationPlayable* target, int32_t sourcePort, int32_t targetPort)
{
    const bool connected = Playable::Connect(source, target, sourcePort, targetPort);
    // Lowers the flags whatever raised them, so a rebind either node still owes has to be handled
    // before this call.
    if (source != nullptr)
        source->ClearBindingsDirty();
    if (target != nullptr)
        target->ClearBindingsDirty();
    return connected;
}

void AnimationDisconnect(AnimationPlayable* playable, int32_t port)
{
    Playable::Disconnect(playable, port);
    if (playable != nullptr)
        playable->ClearBindingsDirty();
}

void AllocateMemoryTree(AnimationPlayable* root, const AnimationEvaluationConstant& constant)
{
    if (root == nullptr)
        return;
    root->AllocateMemory(constant);
    for (int32_t i = 0; i < root->GetInputCount(); ++i)
        AllocateMemoryTree(root->GetAnimationInput(i), constant);
}

void ReleaseTree(AnimationPlayable* root)
{
    if (root == nullptr)
        return;
    for (int32_t i = 0; i < root->GetInputCount(); ++i)
        ReleaseTree(root->GetAnimationInput(i));
    root->ReleaseScriptHandle();
}
