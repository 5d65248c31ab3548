// AnimationPlayable: the abstract node of an animation tree. It adds the evaluation operations to Playable,
// each forwarding to the inputs unless a kind overrides it, and the helpers that build and tear down trees.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Animation/Director/Playable.h"
#include "Runtime/Animation/Gaitrix/StateMachine/StateMachineGraph.h"
#include "Runtime/Core/Blobs/BlobAllocator.h"
#include "Runtime/Animation/Playables/AnimationEvaluation.h"
#include "Runtime/Animation/Playables/AnimatorStateInfo.h"
#include "Runtime/Core/Containers/dynamic_array.h"

class AnimationClip;
class AnimatorControllerPlayable;
class Object;

/// A clip whose events an evaluation step may have crossed: the clip times from the previous to the current
/// step, the direction, and the state and clip records its events are delivered with.
struct AnimationEventClip
{
    AnimationClip* clip = nullptr;
    float from = 0.0f;
    float to = 0.0f;
    bool reverse = false;
    AnimatorStateInfo state;
    AnimatorClipInfo info;
};

class AnimationPlayable : public Playable
{
public:
    AnimationPlayable();
    ~AnimationPlayable() override = default;

    /// Animation nodes stay on the main thread.
    bool CanRunInJob() const override { return false; }
    /// Frees the node's evaluation buffers, then the base release.
    void ReleaseScriptHandle() override;
    /// The base connection; the node then needs a rebind.
    bool SetInputConnection(Playable* source, int32_t port) override;

    // Operations added by animation nodes, in slot order.
    virtual void AllocateMemory(const AnimationEvaluationConstant& constant);
    virtual void Evaluate(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input,
                          AnimationOutput& output) = 0;
    virtual void CollectClips(std::vector<const AnimationClip*>& clips);
    /// Called on the root before every evaluation: gives a node without its evaluation memory (one a state
    /// machine made since the last evaluation) its memory, clears the rebind flag, then forwards. One walk thus
    /// both allocates what is new and prepares the tree.
    virtual void PrepareEvaluation(const AnimationEvaluationConstant& constant, AnimationOutput* output);
    /// Appends the clips with events this step played, reached with `weight` times the input weights.
    virtual void CollectEventClips(std::vector<AnimationEventClip>& clips, float weight);
    /// Appends the controller playables of the tree below, in walk order.
    virtual void CollectControllerPlayables(dynamic_array<AnimatorControllerPlayable*>& playables);
    virtual void DeallocateMemory();
    /// The own rebind flag or any input's.
    virtual bool NeedsRebind() const;
    virtual const AnimationClip* GetClip() const { return nullptr; }
    virtual void SetEventFlags(int32_t flags) {}
    /// Forwards, then destroys this node (post-order).
    virtual void DestroyTree(gaitrix::memory::Allocator& allocator);
    virtual void DestroySelf(gaitrix::memory::Allocator& allocator);
    /// Makes the state machine behaviours of the controllers below for `animator`; forwards.
    virtual void CreateStateMachineBehaviours(Object* animator);
    /// Destroys what CreateStateMachineBehaviours made; forwards.
    virtual void DestroyStateMachineBehaviours();
    /// The fields a state machine writes of a clip node; null for every other kind.
    virtual gaitrix::StateMachineClipState* GetStateMachineClipState() { return nullptr; }

    bool GetBindingsDirty() const { return m_BindingsDirty; }
    void ClearBindingsDirty() { m_BindingsDirty = false; }
    bool IsMemoryAllocated() const { return m_MemoryAllocated; }
    gaitrix::memory::Allocator& GetAllocator() { return m_Allocator; }
    /// Where the node's evaluation buffers come from: its own allocator, or the one that made the node (the
    /// tree owner's pool) when it was made with CreateAnimationPlayable.
    gaitrix::memory::Allocator& GetBufferAllocator() const { return *m_BufferAllocator; }
    void SetBufferAllocator(gaitrix::memory::Allocator& allocator) { m_BufferAllocator = &allocator; }

    /// The animation node of an input port, or null. Every input of an animation node is an animation node.
    AnimationPlayable* GetAnimationInput(int32_t port) const
    {
        Playable* input = GetInput(port);
        return IsPlayableNode(input) ? static_cast<AnimationPlayable*>(input) : nullptr;
    }

protected:
    /// Frees what AllocateMemory made; the base has nothing to free.
    virtual void FreeMemory() {}
    /// The first step of every PrepareEvaluation: AllocateMemory unless the memory is there.
    void PrepareOwnMemory(const AnimationEvaluationConstant& constant)
    {
        if (!m_MemoryAllocated)
            AllocateMemory(constant);
    }

    bool m_BindingsDirty = false;
    gaitrix::memory::GaitrixAllocator m_Allocator;
    bool m_MemoryAllocated = false;
    gaitrix::memory::Allocator* m_BufferAllocator = &m_Allocator;
};

/// Creates a node of kind T with `allocator`, which also serves the node's evaluation buffers.
template <class T, class... Args> T* CreateAnimationPlayable(gaitrix::memory::Allocator& allocator, Args&&... args)
{
    void* memory = allocator.Allocate(sizeof(T), alignof(T) < 16 ? 16 : alignof(T));
    if (memory == nullptr)
        return nullptr;
    T* node = new (memory) T(static_cast<Args&&>(args)...);
    node->SetBufferAllocator(allocator);
    return node;
}

/// Connect, then both nodes' rebind flags cleared.
bool AnimationConnect(AnimationPlayable* source, AnimationPlayable* target, int32_t sourcePort, int32_t targetPort);
/// Disconnect, then the node's rebind flag cleared.
void AnimationDisconnect(AnimationPlayable* playable, int32_t port);
/// AllocateMemory on every node, parent first.
void AllocateMemoryTree(AnimationPlayable* root, const AnimationEvaluationConstant& constant);
/// The release on every node, inputs first.
void ReleaseTree(AnimationPlayable* root);
