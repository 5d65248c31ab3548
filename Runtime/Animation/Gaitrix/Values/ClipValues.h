// Sampled clip values into value arrays: every bound position, rotation (from quaternion or Euler curves),
// scale, float and object-reference value of a clip with the mask of what it drives, the start, stop and
// reference values for loop blending and additive use, and chains and poses of skeleton nodes read from and
// written to the values.
#pragma once

#include <cstdint>

#include "Runtime/Animation/Gaitrix/Clip/ClipMuscleConstant.h"
#include "Runtime/Animation/Gaitrix/Sampling/ClipSampling.h"
#include "Runtime/Animation/Gaitrix/Skeleton/Skeleton.h"
#include "Runtime/Animation/Gaitrix/Values/ClipValueIndexTable.h"
#include "Runtime/Animation/Gaitrix/Values/ValueArray.h"

namespace gaitrix
{
/// Where the components of one full-skeleton node live in a value array; -1 where one is not animated.
struct NodeValueIndices
{
    int32_t positionIndex = -1;
    int32_t quaternionIndex = -1;
    int32_t scaleIndex = -1;
};

/// The quaternion of Euler half angles (radians) in rotation order `order` (0..5), with the polynomial sine.
math::float4 EulerHalfAnglesToQuaternion(const math::float4& halfAngles, uint32_t order);

/// Fills every position, quaternion, scale, float and int of `destination` (not its bools) from the sampled
/// curves, or from `defaults` with mask byte `defaultMark` where the clip drives nothing. An int is the
/// instance identifier of the object-table entry its curve selects (`objectStride` bytes apart); a sampled
/// index outside the table takes the default and mask 0.
void CopyClipValues(const ValueArray& defaults, const ClipSampleBuffer& samples, const ClipValueIndexTable& table,
                    uint32_t objectStride, ValueArray& destination, ValueArrayMask& mask, uint8_t defaultMark);
/// The values at the clip's start and stop and its reference values, for the masked entries the clip drives;
/// the others keep what they hold. Entries whose curves lie past the stored start and stop values are skipped.
void CopyClipDeltaValues(const ClipMuscleConstant& muscleClip, const ClipValueIndexTable& table,
                         const ValueArrayMask& mask, ValueArray& start, ValueArray& stop, ValueArray& reference);

/// The pose entries of the chain below `stop` down to `node`, from the values or the default pose. `nodeMap`
/// gives each node's full-skeleton node; a node mapped to -1 is left as it is.
void ReadChainFromValues(const Skeleton& skeleton, const SkeletonPose& defaultPose, const ValueArray& values,
                         const NodeValueIndices* nodeIndices, const int32_t* nodeMap, SkeletonPose& destination,
                         int32_t node, int32_t stop);
void WriteChainToValues(const Skeleton& skeleton, const SkeletonPose& source, const NodeValueIndices* nodeIndices,
                        const int32_t* nodeMap, ValueArray& values, int32_t node, int32_t stop);
void WritePoseToValues(const Skeleton& skeleton, const SkeletonPose& pose, const NodeValueIndices* nodeIndices,
                       ValueArray& values);
} // namespace gaitrix
