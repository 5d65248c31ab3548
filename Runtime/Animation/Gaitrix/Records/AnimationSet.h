// The clips of one controller or graph with their value index tables (AnimationSet), the per-clip evaluation
// memory (AnimationSetMemory) and the output buffers of a mixing playable, with their creators, destroyers and
// the output copy.
#pragma once

#include <cstdint>

#include "Runtime/Animation/Gaitrix/Clip/ClipMuscleConstant.h"
#include "Runtime/Animation/Gaitrix/Clip/HumanPose.h"
#include "Runtime/Animation/Gaitrix/Motion/ClipRootMotion.h"
#include "Runtime/Animation/Gaitrix/Sampling/ClipSampling.h"
#include "Runtime/Animation/Gaitrix/Values/ClipValueIndexTable.h"
#include "Runtime/Animation/Gaitrix/Values/ValueArray.h"

namespace gaitrix
{
struct HumanPoseMask;

/// One clip of a set. The clip object belongs to the layer above; its builder also stores the clip's compiled
/// data and that data's size, which is all the runtime reads of the clip.
struct AnimationSetClip
{
    const void* clip;
    const ClipMuscleConstant* muscleClip;
    uint32_t muscleClipSize;
    int32_t usedCurveCount;
    ClipValueIndexTable indexTable;
};

struct AnimationSet
{
    uint32_t layerCount = 0;
    uint32_t clipCount = 0;
    AnimationSetClip* clips = nullptr;
    uint32_t valueCount = 0;
    int32_t* valueMap = nullptr;
    ValueArrayConstant* valueConstant = nullptr;
    ValueArrayMask** layerMasks = nullptr;
    /// The value slot of the gravity weight, or -1.
    int32_t gravityWeightIndex = -1;
    /// Stored as 4 by the set's builder; nothing reads it.
    int32_t reservedIndex = -1;
    /// Some clip of the set has a root-motion curve.
    bool hasRootCurves = false;
};

struct AnimationSetMemory
{
    uint32_t clipCount = 0;
    /// Null for a clip without compiled data.
    ClipCurveCache** caches = nullptr;
    /// Sized for the largest clip.
    ClipSampleBuffer* sampleBuffer = nullptr;
};

struct AnimationPlayableOutput
{
    ValueArray* values = nullptr;
    ValueArrayMask* valueMask = nullptr;
    ClipMotionResult* motionResult = nullptr;
    HumanPose* pose = nullptr;
    HumanPose* secondPose = nullptr;
};

/// Zeroed clip entries, a value map of -1 and empty layer masks; zero counts leave null arrays.
AnimationSet* CreateAnimationSet(uint32_t clipCount, uint32_t layerCount, uint32_t valueCount,
                                 memory::Allocator& allocator);
/// Frees the layer masks, each clip's seven index arrays (not its object table), the arrays, the value
/// constant and the set.
void DestroyAnimationSet(AnimationSet* set, memory::Allocator& allocator);

/// A curve cache per clip with compiled data (its used-curve count with `useStoredCounts`, else all its curves)
/// and one sample buffer for the largest.
AnimationSetMemory* CreateAnimationSetMemory(const AnimationSet& set, bool useStoredCounts, memory::Allocator& allocator);
void DestroyAnimationSetMemory(AnimationSetMemory* memory, memory::Allocator& allocator);

/// Motion flags bit 0: root motion; pose flags bit 0: no second pose.
AnimationPlayableOutput* CreateAnimationPlayableOutput(const ValueArrayConstant* values, uint32_t motionFlags,
                                                       bool humanoid, uint32_t poseFlags, memory::Allocator& allocator);
void DestroyAnimationPlayableOutput(AnimationPlayableOutput* output, memory::Allocator& allocator);
/// Values and mask over the smaller count of each type, the motion result under the flags and mask, and for a
/// humanoid the poses.
void CopyAnimationPlayableOutput(const AnimationPlayableOutput& source, AnimationPlayableOutput& destination,
                                 uint32_t motionFlags, bool humanoid, const HumanPoseMask& mask);
} // namespace gaitrix
