// ClipBindingSet: the union of the curve bindings of every clip one controller (or one animator's graph) can
// play: a list per value kind, one value layout shared by the clips, each clip's map from its curves to the
// shared value slots, and the transform curves that every clip holds at one same value, marked constant.
// Built once after load into its owner's allocator.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Animation/Core/CurveBindings/ClipBindings.h"
#include "Runtime/Core/Blobs/BlobAllocator.h"
#include "Runtime/Animation/Gaitrix/Records/AnimationSet.h"

class AnimationClip;
namespace gaitrix
{
struct ControllerConstant;
}

/// A transform curve of the set: its path hash and transform attribute.
struct TransformBindingKey
{
    uint32_t path;
    uint32_t attribute;
};

struct ClipBindingSet
{
    uint64_t floatCount;
    /// In merge order; humanoid curves are left out.
    GenericBinding* floatBindings;
    uint64_t pptrCount;
    GenericBinding* pptrBindings;
    /// The transform bindings before this index are animated, the rest constant.
    uint64_t animatedTransformCount;
    uint64_t transformCount;
    TransformBindingKey* transformBindings;
    uint64_t constantValueCount;
    /// The values of the constant transform bindings in their order, 3 or 4 floats each.
    float* constantValues;
    /// Per clip in the given order: the clip, the curves to sample and the maps into the value slots; the
    /// value layout (floats, integers, then transforms); the parameter map (`valueMap`, a float slot per
    /// controller parameter, or -1); whether a clip has root curves (`hasRootCurves`); the index of the
    /// gravity weight value (`gravityWeightIndex`, or -1); `reservedIndex` 4; and, for a controller's set, a value mask per layer.
    gaitrix::AnimationSet* animationSet;
};

/// The merge: `clips` may hold nulls (missing clips: an entry with a null clip and no maps), `parameters`
/// may be null. Null when memory runs out.
ClipBindingSet* CreateClipBindingSet(const std::vector<const AnimationClip*>& clips, uint32_t layerCount,
                                     const gaitrix::ValueArrayConstant* parameters, gaitrix::memory::Allocator& allocator);
/// The set of a controller: its clip references resolved (one that does not resolve is a missing clip), the
/// blob's layers and parameters, and each layer's value mask from its skeleton mask. Null without a blob.
ClipBindingSet* CreateControllerClipBindingSet(const gaitrix::ControllerConstant* controller,
                                               const std::vector<PPtr<AnimationClip>>& clips,
                                               gaitrix::memory::Allocator& allocator);
/// The set of an animator without a controller: one layer, no parameters, no layer masks.
ClipBindingSet* CreateAnimatorClipBindingSet(const std::vector<const AnimationClip*>& clips,
                                             gaitrix::memory::Allocator& allocator);
/// Frees a set made with a releasing allocator (a chained allocator frees it with its blocks).
void ReleaseClipBindingSet(ClipBindingSet* set, gaitrix::memory::Allocator& allocator);
