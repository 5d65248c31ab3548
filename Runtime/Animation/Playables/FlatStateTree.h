// FlatStateTree: the states' part of an animator's own controller tree, held flat. Each motion set of a layer is
// one node of the playable tree, FlatMotionSetPlayable, whose inputs (the current state's side and the next
// state's, or a held pose) are records of its own rather than ports: a state's side is a leaf table, the clip
// nodes of the state's tree with their weights, in place of a mixer node and its connections. The state machine
// evaluation makes, weighs and drops sides and leaves through FlatStateMachineGraph as it makes mixers and clip
// nodes in the playable graph, and a motion set blends the same inputs in the same order as those mixers: the
// frame walk, the evaluation, the event collection and the teardown follow no port below the motion set.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Animation/Gaitrix/StateMachine/StateMachineGraph.h"
#include "Runtime/Animation/Playables/AnimationPlayable.h"
#include "Runtime/Animation/Playables/WeightedMix.h"

/// One state's side of a motion set: its leaves (clip nodes, or a held pose) and their weights.
struct FlatStateSide
{
    std::vector<Playable*> leaves;
    std::vector<float> weights;
    /// Each leaf's clip state record (null for a leaf that is no clip), for the state machine's table.
    std::vector<gaitrix::StateMachineClipState*> clipStates;
    WeightedMixScratch scratch;
    bool inUse = false;
};

/// Gives a side back: its leaves released and destroyed through `allocator` in their order, its scratch freed.
void ReleaseFlatStateSide(FlatStateSide& side, gaitrix::memory::Allocator& allocator);

class FlatMotionSetPlayable final : public AnimationPlayable
{
public:
    /// An input: a side, a node (a held pose), or empty; an appended input weighs 1 and an emptied one keeps
    /// its weight, as a port does.
    struct Slot
    {
        FlatStateSide* side = nullptr;
        AnimationPlayable* node = nullptr;
        float weight = 1.0f;
        bool Present() const { return side != nullptr || node != nullptr; }
    };

    /// Two empty inputs of weight 1, as the motion-set mixer of the playable graph starts.
    FlatMotionSetPlayable();
    ~FlatMotionSetPlayable() override;

    void Evaluate(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input,
                  AnimationOutput& output) override;
    void CollectClips(std::vector<const AnimationClip*>& clips) override;
    void PrepareEvaluation(const AnimationEvaluationConstant& constant, AnimationOutput* output) override;
    void CollectEventClips(std::vector<AnimationEventClip>& clips, float weight) override;
    void DeallocateMemory() override;
    bool NeedsRebind() const override;
    /// Releases the leaves, then this node.
    void ReleaseScriptHandle() override;
    /// Destroys the leaves and gives the sides back, then destroys this node.
    void DestroyTree(gaitrix::memory::Allocator& allocator) override;

    int32_t GetSlotCount() const { return int32_t(m_Slots.size()); }
    const Slot* GetSlot(int32_t index) const
    {
        return uint32_t(index) < uint32_t(m_Slots.size()) ? &m_Slots[size_t(index)] : nullptr;
    }
    Slot* GetSlot(int32_t index)
    {
        return uint32_t(index) < uint32_t(m_Slots.size()) ? &m_Slots[size_t(index)] : nullptr;
    }
    /// Puts `side` or `node` into input `index` (-1 appends); false for an index past the inputs.
    bool ConnectSlot(FlatStateSide* side, AnimationPlayable* node, int32_t index);
    /// Empties input `index`; its weight stays.
    void DisconnectSlot(int32_t index);
    /// Whether `side` is one of the inputs.
    bool HoldsSide(const FlatStateSide* side) const;
    /// A side's leaves changed: the frame walk sees the tree change.
    void MarkInputsChanged() { ChangeInnerTopology(); }

protected:
    void FreeMemory() override;

private:
    /// Calls `visit` on every leaf of the sides and every node input, in input order, until one returns true;
    /// whether one did.
    template <class Visit> bool AnyNode(Visit&& visit) const;

    std::vector<Slot> m_Slots;
    WeightedMixScratch m_Scratch;
};

/// The state machine evaluation's graph operations over flat motion sets and sides. A handle names a motion set
/// (the playable), a side (its record) or a leaf (the clip or pose node); leaves are made, released and
/// addressed as in the playable graph.
class FlatStateMachineGraph final : public gaitrix::StateMachineGraph
{
public:
    FlatStateMachineGraph() { m_HoldsLeafTables = true; }
    ~FlatStateMachineGraph() override;
    FlatStateMachineGraph(const FlatStateMachineGraph&) = delete;
    FlatStateMachineGraph& operator=(const FlatStateMachineGraph&) = delete;

    /// The motion sets the evaluation's outputs name, each with room for the sides it holds at once (its
    /// current and next state, and the one a state change makes before it drops another); cleared with the tree.
    void AddMotionSet(FlatMotionSetPlayable* motionSet);
    void ClearMotionSets();

    Playable* CreateAnimationMixerPlayable(gaitrix::memory::Allocator& allocator) override;
    Playable* CreateAnimationClipPlayable(const void* clip, gaitrix::memory::Allocator& allocator) override;
    Playable* CreateAnimationPosePlayable(bool captureOnNextEvaluation, gaitrix::memory::Allocator& allocator) override;
    bool Connect(Playable* child, Playable* parent, int32_t childOutputIndex, int32_t parentInputIndex) override;
    void Disconnect(Playable* parent, int32_t inputIndex) override;
    void SetInputWeight(Playable* playable, int32_t inputIndex, float weight) override;
    float GetInputWeight(const Playable* playable, int32_t inputIndex) const override;
    int32_t GetInputCount(const Playable* playable) const override;
    Playable* GetInput(const Playable* playable, int32_t inputIndex) const override;
    void ReleaseRecursive(Playable* playable, gaitrix::memory::Allocator& allocator) override;
    gaitrix::StateMachineClipState* GetStateMachineClipState(Playable* playable) override;
    void SetStateMachineMessageMask(Playable* clipPlayable, uint8_t mask, float weight) override;
    bool ReadsClipMessageMasks() const override { return false; }
    void SetEventFlags(Playable* clipPlayable, int32_t flags) override;
    const void* ResolveClipOverride(const void* clipOverrides, const void* clip) const override;
    bool GetLeafTable(const Playable* mixer, gaitrix::StateMachineLeafTable& table) const override;

private:
    FlatMotionSetPlayable* AsMotionSet(const Playable* playable) const
    {
        for (FlatMotionSetPlayable* motionSet : m_MotionSets)
            if (motionSet == playable)
                return motionSet;
        return nullptr;
    }
    /// A side's handle points into the side store: a range check names it.
    FlatStateSide* AsSide(const Playable* playable) const
    {
        const uintptr_t offset = reinterpret_cast<uintptr_t>(playable) - reinterpret_cast<uintptr_t>(m_Sides.data());
        if (offset >= m_Sides.size() * sizeof(FlatStateSide) || offset % sizeof(FlatStateSide) != 0)
            return nullptr;
        return const_cast<FlatStateSide*>(&m_Sides[offset / sizeof(FlatStateSide)]);
    }
    /// The leaves of `side` changed: the motion set holding it (if any) says so.
    void MarkSideChanged(const FlatStateSide& side) const;
    static Playable* Handle(FlatStateSide* side) { return reinterpret_cast<Playable*>(side); }

    std::vector<FlatMotionSetPlayable*> m_MotionSets;
    /// The sides, made with the tree: one in use is held by a motion set or being filled, a released one waits
    /// for the next state. The store is not resized while the tree lives, so handles stay valid.
    std::vector<FlatStateSide> m_Sides;
};
