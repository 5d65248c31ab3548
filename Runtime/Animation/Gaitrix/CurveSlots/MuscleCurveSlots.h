// The 155 fixed curve slots of character clips (motion, root, goals, muscles, fingers, twists), their lookup by
// name CRC, and the transforms and human poses read from a compiled clip through its slot-to-curve indices.
#pragma once

#include <cstdint>

#include "Runtime/Animation/Gaitrix/Clip/ClipMuscleConstant.h"
#include "Runtime/Animation/Gaitrix/Sampling/ClipSampling.h"

namespace gaitrix
{
inline constexpr int32_t kMuscleCurveSlotCount = 155;
inline constexpr int32_t kMotionSlot = 0;
inline constexpr int32_t kRootSlot = 7;
inline constexpr int32_t kGoalSlot = 14;
inline constexpr int32_t kDoFSlot = 42;
inline constexpr int32_t kLeftHandSlot = 94;
inline constexpr int32_t kRightHandSlot = 114;
inline constexpr int32_t kTDoFSlot = 134;
/// The highest slot that is not a motion or root curve's is above this.
inline constexpr int32_t kLastRootSlot = 13;

class MuscleClipCurveNames
{
public:
    static constexpr int32_t kNameLength = 128;
    /// Builds the names and the sorted CRC table; later calls do nothing.
    static void Init();
    /// Name of `slot` (0 to 154), "" outside.
    static const char* GetName(int32_t slot);
};

/// The slot whose name has CRC-32 `crc`, or -1.
int32_t FindMuscleCurveSlot(uint32_t crc);

math::xform SampleMotionX(const ClipMuscleConstant& muscleClip, ClipCurveCache& cache, float clipTime);
math::xform SampleRootX(const ClipMuscleConstant& muscleClip, ClipCurveCache& cache, float clipTime);
/// Goal 0 to 3: left foot, right foot, left hand, right hand.
math::xform SampleGoalX(const ClipMuscleConstant& muscleClip, ClipCurveCache& cache, int32_t goal, float clipTime);

math::xform MotionStartX(const ClipMuscleConstant& muscleClip);
math::xform MotionStopX(const ClipMuscleConstant& muscleClip);
math::xform RootStartX(const ClipMuscleConstant& muscleClip);
math::xform RootStopX(const ClipMuscleConstant& muscleClip);

bool HasMotionCurves(const ClipMuscleConstant& muscleClip);
bool HasRootCurves(const ClipMuscleConstant& muscleClip);

/// Root, goal transforms, muscles, fingers and twists of `pose` from `values` (one per curve, `valueCount`
/// of them); everything else of the pose is kept.
void HumanPoseFromClipValues(const ClipMuscleConstant& muscleClip, const float* values, uint32_t valueCount,
                             HumanPose& pose);
/// The same from the start values of `deltas`.
void HumanPoseFromDeltaValues(const ClipMuscleConstant& muscleClip, const ValueDelta* deltas, uint32_t deltaCount,
                              HumanPose& pose);
/// The clip's reference pose values.
void HumanPoseFromReferenceValues(const ClipMuscleConstant& muscleClip, HumanPose& pose);
/// The clip's start values.
void HumanPoseFromStartValues(const ClipMuscleConstant& muscleClip, HumanPose& pose);
} // namespace gaitrix
