/*
 * Blends, walks and tears down motion sets whose inputs are flat records, and carries out the
 * state machine's edits on those records. The graph operations first tell by address what a handle
 * names: a motion set, a side in the graph's store, or otherwise an ordinary node, which mostly
 * goes on to the playable graph. A side is taken from the store, filled with leaves, put into a
 * motion set's slot, and handed back by a release or with the tree. Motion sets have to be added
 * before the first side is taken, because a side's handle is its address in that store.
 */
#include "Runtime/Animation/Playables/FlatStateTree.h"

#include "Runtime/Animation/Playables/PlayableStateMachineGraph.h"

namespace flatstatetree
{
/// A side's leaves as the blend's inputs.
struct SideInputs
{
    const FlatStateSide& side;

    int32_t Count() const { return int32_t(side.leaves.size()); }
    // A disconnected leaf stays as a null entry, and Evaluate casts and calls without a check, so
    // an index has to be Present before it is evaluated.
    bool Present(int32_t i) const { return side.leaves[size_t(i)] != nullptr; }
    float Weight(int32_t i) const { return side.weights[size_t(i)]; }
    void Evaluate(int32_t i, const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input,
                  AnimationOutput& output) const
    {
        static_cast<AnimationPlayable*>(side.leaves[size_t(i)])->Evaluate(constant, input, output);
    }
};

/// A motion set's inputs as the blend's inputs: a side blends its leaves with its own scratch.
struct SlotInputs
{
    const std::vector<FlatMotionSetPlayable::Slot>& slots;
    gaitrix::memory::Allocator& allocator;

    int32_t Count() const { return int32_t(slots.size()); }
    bool Present(int32_t i) const { return slots[size_t(i)].Present(); }
    float Weight(int32_t i) const { return slots[size_t(i)].weight; }
    void Evaluate(int32_t i, const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input,
                  AnimationOutput& output) const
    {
        const FlatMotionSetPlayable::Slot& slot = slots[size_t(i)];
        // The blend nests here: a side's leaf weights count inside this call, the slot's weight in
        // the blend around it. The outer blend is still using the motion set's scratch, so the
        // side needs its own. The else branch relies on Present having ruled out an empty slot.
        if (slot.side != nullptr)
            MixWeighted(constant, input, output, slot.side->scratch, allocator, SideInputs{*slot.side});
        else
            slot.node->Evaluate(constant, input, output);
    }
};

/// Destroys a side's leaves through `allocator` and gives the side back, its scratch freed.
void DestroySide(FlatStateSide& side, gaitrix::memory::Allocator& allocator)
{
    for (Playable* node : side.leaves)
        if (auto* leaf = static_cast<AnimationPlayable*>(node))
            leaf->DestroyTree(allocator);
    // clear() keeps the vectors' capacity, so the next state that takes this side can usually fill
    // it without new allocations. Dropping inUse is what lets CreateAnimationMixerPlayable hand
    // the record out again.
    side.leaves.clear();
    side.weights.clear();
    side.clipStates.clear();
    side.scratch.Free(allocator);
    side.inUse = false;
}
} // namespace flatstatetree

void ReleaseFlatStateSide(FlatStateSide& side, gaitrix::memory::Allocator& allocator)
{
    // Every leaf is released before the first one is destroyed. DestroySide does not release,
    // which suits DestroyTree: there the release is the separate work of ReleaseScriptHandle.
    for (Playable* node : side.leaves)
        if (auto* leaf = static_cast<AnimationPlayable*>(node))
            ReleaseTree(leaf);
    flatstatetree::DestroySide(side, allocator);
}

FlatMotionSetPlayable::FlatMotionSetPlayable()
{
    // Indices 0 and 1 can be connected and weighed from the start; the first appended input
    // becomes index 2.
    m_Slots.resize(2);
}

FlatMotionSetPlayable::~FlatMotionSetPlayable()
{
    // The base destructor can no longer reach this class's override, so the scratch is freed while
    // the object is still whole.
    FreeMemory();
}

void FlatMotionSetPlayable::FreeMemory()
{
    // Frees the node's own scratch only. A side's scratch belongs to its record and goes in
    // DeallocateMemory or DestroySide.
    m_Scratch.Free(GetBufferAllocator());
}

bool FlatMotionSetPlayable::ConnectSlot(FlatStateSide* side, AnimationPlayable* node, int32_t index)
{
    if (index == -1)
    {
        m_Slots.push_back(Slot{side, node, 1.0f});
        ChangeInnerTopology();
        return true;
    }
    // GetSlot compares as unsigned, so a negative index other than -1 turns into a huge one and
    // fails like any index past the end.
    Slot* slot = GetSlot(index);
    if (slot == nullptr)
        return false;
    // Both pointers are written, so a slot never holds a side and a node together. The weight is
    // left alone: a slot emptied at 0.3 and filled again blends at 0.3 until a new weight is set.
    // Whatever the slot held before is not released here.
    slot->side = side;
    slot->node = node;
    ChangeInnerTopology();
    return true;
}

void FlatMotionSetPlayable::DisconnectSlot(int32_t index)
{
    if (Slot* slot = GetSlot(index))
    {
        // Only the link is cut. The side or node lives on until it is released through
        // ReleaseRecursive.
        slot->side = nullptr;
        slot->node = nullptr;
        ChangeInnerTopology();
    }
}

bool FlatMotionSetPlayable::HoldsSide(const FlatStateSide* side) const
{
    for (const Slot& slot : m_Slots)
        if (slot.side == side)
            return true;
    return false;
}

void FlatMotionSetPlayable::Evaluate(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input,
                                     AnimationOutput& output)
{
    MixWeighted(constant, input, output, m_Scratch, GetBufferAllocator(),
                flatstatetree::SlotInputs{m_Slots, GetBufferAllocator()});
}

// A null leaf or an empty slot is skipped, so visitors get a valid reference. Visitors that must
// reach every node return false; NeedsRebind returns its answer and stops at the first true.
template <class Visit> bool FlatMotionSetPlayable::AnyNode(Visit&& visit) const
{
    for (const Slot& slot : m_Slots)
        if (slot.side != nullptr)
        {
            for (Playable* node : slot.side->leaves)
                if (node != nullptr && visit(*static_cast<AnimationPlayable*>(node)))
                    return true;
        }
        else if (slot.node != nullptr && visit(*slot.node))
            return true;
    return false;
}

void FlatMotionSetPlayable::CollectClips(std::vector<const AnimationClip*>& clips)
{
    AnyNode([&clips](AnimationPlayable& node) {
        node.CollectClips(clips);
        return false;
    });
}

void FlatMotionSetPlayable::PrepareEvaluation(const AnimationEvaluationConstant& constant, AnimationOutput* output)
{
    PrepareOwnMemory(constant);
    // Cleared once the bindings are being prepared, so that NeedsRebind afterwards depends on the
    // leaves until something marks this node again.
    m_BindingsDirty = false;
    AnyNode([&constant, output](AnimationPlayable& node) {
        node.PrepareEvaluation(constant, output);
        return false;
    });
}

void FlatMotionSetPlayable::CollectEventClips(std::vector<AnimationEventClip>& clips, float weight)
{
    for (const Slot& slot : m_Slots)
    {
        // Weights multiply down the tree without being normalised: with 0.5 coming in, a slot at
        // 0.4 and a leaf at 0.5, the leaf collects its events at 0.1. A weight of 0 does not skip
        // the leaf.
        const float reached = weight * slot.weight;
        if (slot.side != nullptr)
        {
            const FlatStateSide& side = *slot.side;
            for (size_t k = 0; k < side.leaves.size(); ++k)
                if (auto* leaf = static_cast<AnimationPlayable*>(side.leaves[k]))
                    leaf->CollectEventClips(clips, reached * side.weights[k]);
        }
        else if (slot.node != nullptr)
            slot.node->CollectEventClips(clips, reached);
    }
}

void FlatMotionSetPlayable::DeallocateMemory()
{
    // Gives up buffers only: the scratch here, that of each connected side, then the memory of the
    // leaves. Slots, leaves and weights stay as they are.
    m_Scratch.Free(GetBufferAllocator());
    for (const Slot& slot : m_Slots)
        if (slot.side != nullptr)
            slot.side->scratch.Free(GetBufferAllocator());
    AnyNode([](AnimationPlayable& node) {
        node.DeallocateMemory();
        return false;
    });
}

bool FlatMotionSetPlayable::NeedsRebind() const
{
    return m_BindingsDirty || AnyNode([](AnimationPlayable& node) { return node.NeedsRebind(); });
}

void FlatMotionSetPlayable::ReleaseScriptHandle()
{
    // The leaves hang on no port, so this override has to reach them itself, and does so before
    // the node's own handle goes.
    AnyNode([](AnimationPlayable& node) {
        ReleaseTree(&node);
        return false;
    });
    AnimationPlayable::ReleaseScriptHandle();
}

void FlatMotionSetPlayable::DestroyTree(gaitrix::memory::Allocator& allocator)
{
    for (Slot& slot : m_Slots)
    {
        if (slot.side != nullptr)
            flatstatetree::DestroySide(*slot.side, allocator);
        else if (slot.node != nullptr)
            slot.node->DestroyTree(allocator);
        // The side's record stays in the graph's store, ready for reuse; the slot just stops
        // naming it. DestroySelf comes last because no member may be touched after it.
        slot.side = nullptr;
        slot.node = nullptr;
    }
    DestroySelf(allocator);
}

FlatStateMachineGraph::~FlatStateMachineGraph() = default;

namespace flatstatetree
{
/// Sides a motion set holds at once at most: the current state's and the next's, and a new next state's while
/// the one it replaces is dropped.
constexpr size_t kSidesPerMotionSet = 4;
} // namespace flatstatetree

void FlatStateMachineGraph::AddMotionSet(FlatMotionSetPlayable* motionSet)
{
    m_MotionSets.push_back(motionSet);
    // Three motion sets give 12 sides, a pool they all draw from. Growing the vector can move the
    // records, which would break each handle and slot pointer already given out, so this must not
    // run while a side is in use.
    m_Sides.resize(m_MotionSets.size() * flatstatetree::kSidesPerMotionSet);
}

void FlatStateMachineGraph::ClearMotionSets()
{
    // Every side went with the tree's nodes.
    m_MotionSets.clear();
    // Must follow the teardown of the tree, since slots point into this store. With the store
    // empty, AsSide matches no handle.
    m_Sides.clear();
}

void FlatStateMachineGraph::MarkSideChanged(const FlatStateSide& side) const
{
    // A side still being filled is in no slot yet and marks nothing; ConnectSlot reports the
    // change when the side goes in.
    for (FlatMotionSetPlayable* motionSet : m_MotionSets)
        if (motionSet->HoldsSide(&side))
            motionSet->MarkInputsChanged();
}

Playable* FlatStateMachineGraph::CreateAnimationMixerPlayable(gaitrix::memory::Allocator&)
{
    // The first free record is taken and nothing is allocated. With two motion sets there are 8
    // sides, so a ninth request while all are in use returns null.
    for (FlatStateSide& side : m_Sides)
        if (!side.inUse)
        {
            side.inUse = true;
            // The handle is a record's address in the guise of a Playable. It must never be
            // dereferenced or passed to dynamic_cast, which is why the operations below test
            // AsSide before they touch a node.
            return Handle(&side);
        }
    return nullptr;
}

Playable* FlatStateMachineGraph::CreateAnimationClipPlayable(const void* clip, gaitrix::memory::Allocator& allocator)
{
    return GetPlayableStateMachineGraph().CreateAnimationClipPlayable(clip, allocator);
}

Playable* FlatStateMachineGraph::CreateAnimationPosePlayable(bool captureOnNextEvaluation,
                                                              gaitrix::memory::Allocator& allocator)
{
    return GetPlayableStateMachineGraph().CreateAnimationPosePlayable(captureOnNextEvaluation, allocator);
}

bool FlatStateMachineGraph::Connect(Playable* child, Playable* parent, int32_t childOutputIndex, int32_t parentInputIndex)
{
    if (FlatMotionSetPlayable* motionSet = AsMotionSet(parent))
    {
        // The child is either a side's handle or a real node, and only the latter may be cast. A
        // null child gives neither and leaves the slot empty.
        FlatStateSide* side = AsSide(child);
        AnimationPlayable* node = side == nullptr ? static_cast<AnimationPlayable*>(child) : nullptr;
        return motionSet->ConnectSlot(side, node, parentInputIndex);
    }
    if (FlatStateSide* side = AsSide(parent))
    {
        // Every leaf is an animation node made through the evaluation's allocator.
        auto* node = static_cast<AnimationPlayable*>(child);
        if (parentInputIndex == -1)
        {
            // The three vectors grow together, so that one index names a leaf, its weight and its
            // clip state in each.
            side->leaves.push_back(node);
            side->weights.push_back(1.0f);
            side->clipStates.push_back(node != nullptr ? node->GetStateMachineClipState() : nullptr);
        }
        else if (uint32_t(parentInputIndex) < uint32_t(side->leaves.size()))
        {
            // A replaced leaf takes over the weight stored at its index.
            side->leaves[size_t(parentInputIndex)] = node;
            side->clipStates[size_t(parentInputIndex)] = node != nullptr ? node->GetStateMachineClipState() : nullptr;
        }
        else
            return false;
        MarkSideChanged(*side);
        return true;
    }
    return GetPlayableStateMachineGraph().Connect(child, parent, childOutputIndex, parentInputIndex);
}

void FlatStateMachineGraph::Disconnect(Playable* parent, int32_t inputIndex)
{
    if (FlatMotionSetPlayable* motionSet = AsMotionSet(parent))
    {
        motionSet->DisconnectSlot(inputIndex);
        return;
    }
    if (FlatStateSide* side = AsSide(parent))
    {
        // The entry is nulled rather than erased, so later leaves keep their indices and the
        // weight waits for the next leaf.
        if (uint32_t(inputIndex) < uint32_t(side->leaves.size()))
            side->leaves[size_t(inputIndex)] = nullptr, side->clipStates[size_t(inputIndex)] = nullptr;
        MarkSideChanged(*side);
        return;
    }
    GetPlayableStateMachineGraph().Disconnect(parent, inputIndex);
}

void FlatStateMachineGraph::SetInputWeight(Playable* playable, int32_t inputIndex, float weight)
{
    // Written as a negation so that NaN is refused along with negative weights; a plain test for
    // less than zero would let NaN through. A new weight marks no topology change, because blends
    // read the weights afresh each time.
    if (!(weight >= 0.0f))
        return;
    if (FlatMotionSetPlayable* motionSet = AsMotionSet(playable))
    {
        if (FlatMotionSetPlayable::Slot* slot = motionSet->GetSlot(inputIndex))
            slot->weight = weight;
        return;
    }
    if (FlatStateSide* side = AsSide(playable))
    {
        if (uint32_t(inputIndex) < uint32_t(side->weights.size()))
            side->weights[size_t(inputIndex)] = weight;
        return;
    }
    if (playable != nullptr)
        playable->SetInputWeight(inputIndex, weight);
}

float FlatStateMachineGraph::GetInputWeight(const Playable* playable, int32_t inputIndex) const
{
    if (const FlatMotionSetPlayable* motionSet = AsMotionSet(playable))
    {
        const FlatMotionSetPlayable::Slot* slot = motionSet->GetSlot(inputIndex);
        // -1 stands for an index with no input, a value SetInputWeight does not store.
        return slot != nullptr ? slot->weight : -1.0f;
    }
    if (const FlatStateSide* side = AsSide(playable))
        return uint32_t(inputIndex) < uint32_t(side->weights.size()) ? side->weights[size_t(inputIndex)] : -1.0f;
    return playable != nullptr ? playable->GetInputWeight(inputIndex) : -1.0f;
}

int32_t FlatStateMachineGraph::GetInputCount(const Playable* playable) const
{
    // Emptied inputs still count, for motion sets and sides alike, so a caller must expect null
    // from GetInput below this count.
    if (const FlatMotionSetPlayable* motionSet = AsMotionSet(playable))
        return motionSet->GetSlotCount();
    if (const FlatStateSide* side = AsSide(playable))
        return int32_t(side->leaves.size());
    return playable != nullptr ? playable->GetInputCount() : 0;
}

Playable* FlatStateMachineGraph::GetInput(const Playable* playable, int32_t inputIndex) const
{
    if (const FlatMotionSetPlayable* motionSet = AsMotionSet(playable))
    {
        const FlatMotionSetPlayable::Slot* slot = motionSet->GetSlot(inputIndex);
        if (slot == nullptr)
            return nullptr;
        return slot->side != nullptr ? Handle(slot->side) : slot->node;
    }
    if (const FlatStateSide* side = AsSide(playable))
        return uint32_t(inputIndex) < uint32_t(side->leaves.size()) ? side->leaves[size_t(inputIndex)] : nullptr;
    Playable* input = playable != nullptr ? playable->GetInput(inputIndex) : nullptr;
    return IsPlayableNode(input) ? input : nullptr;
}

void FlatStateMachineGraph::ReleaseRecursive(Playable* playable, gaitrix::memory::Allocator& allocator)
{
    if (FlatStateSide* side = AsSide(playable))
    {
        // The slot that names this side is not cleared here; emptying it takes a Disconnect call.
        ReleaseFlatStateSide(*side, allocator);
        return;
    }
    GetPlayableStateMachineGraph().ReleaseRecursive(playable, allocator);
}

gaitrix::StateMachineClipState* FlatStateMachineGraph::GetStateMachineClipState(Playable* playable)
{
    // Leaves are what the evaluation asks for: the side's range check comes first.
    if (playable == nullptr || AsSide(playable) != nullptr || AsMotionSet(playable) != nullptr)
        return nullptr;
    // The cast holds only for real nodes. A side's handle is no object at all, and a motion set is
    // no clip.
    return static_cast<AnimationPlayable*>(playable)->GetStateMachineClipState();
}

void FlatStateMachineGraph::SetStateMachineMessageMask(Playable* clipPlayable, uint8_t mask, float)
{
    if (gaitrix::StateMachineClipState* state = GetStateMachineClipState(clipPlayable))
        state->messageMask = mask;
}

void FlatStateMachineGraph::SetEventFlags(Playable* clipPlayable, int32_t flags)
{
    if (clipPlayable != nullptr && AsSide(clipPlayable) == nullptr && AsMotionSet(clipPlayable) == nullptr)
        static_cast<AnimationPlayable*>(clipPlayable)->SetEventFlags(flags);
}

bool FlatStateMachineGraph::GetLeafTable(const Playable* mixer, gaitrix::StateMachineLeafTable& table) const
{
    const FlatStateSide* side = AsSide(mixer);
    if (side == nullptr)
        return false;
    // The table points straight into the side's vectors, so a weight written through it lands in
    // the side. The pointers last only until a leaf is appended or the side is released.
    table.leaves = side->leaves.data();
    table.weights = const_cast<float*>(side->weights.data());
    table.clipStates = side->clipStates.data();
    table.count = int32_t(side->leaves.size());
    return true;
}

const void* FlatStateMachineGraph::ResolveClipOverride(const void* clipOverrides, const void* clip) const
{
    return GetPlayableStateMachineGraph().ResolveClipOverride(clipOverrides, clip);
}
