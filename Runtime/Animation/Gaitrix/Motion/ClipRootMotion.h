// Root motion of a clip step: the per-evaluation input of a clip, the motion result the mixers blend, the
// loop-aware delta between two sampled transforms, a generic clip's root motion as delta time, velocity and
// angular velocity, and the conversions between velocities and delta transforms.
#pragma once

#include <cstdint>

#include "Runtime/Animation/Gaitrix/Clip/ClipMuscleConstant.h"
#include "Runtime/Animation/Gaitrix/Sampling/ClipSampling.h"

namespace gaitrix
{
struct HumanPoseMask;

struct ClipEvaluationInput
{
    float time = 0;          ///< normalized
    float previousTime = 0;  ///< normalized
    int32_t targetIndex = 0; ///< body part 0..5
    float targetTime = 1;
    float speed = 1; ///< the sign bit reverses the clip
    bool mirror = false;
    float cycleOffset = 0;
};

/// The blending operations take a motion flag (the velocities, vertical weight and the current, start and stop
/// transforms) and a human flag (the previous root and target transforms under mask bit 0, the feet under bits
/// 53 and 54, the foot pivot factor and the foot speeds); the human flag with bit 0 also selects the motion
/// values. The delta time and the previous motion transform are never blended.
struct ClipMotionResult
{
    /// Delta time, velocities, weights 0 and the transforms from current to target identity.
    static void Reset(ClipMotionResult& result);
    /// The accumulator: zero sums, zero rotations and unit scales.
    static void Clear(ClipMotionResult& result);
    static void CopyMasked(ClipMotionResult& dst, const ClipMotionResult& src, bool motion, bool human,
                           const HumanPoseMask& mask);
    static void AddWeighted(ClipMotionResult& acc, const ClipMotionResult& src, bool motion, bool human,
                            const HumanPoseMask& mask, float weight);
    /// Completes a weighted sum: the missing weight is filled with the identity rotation.
    static void Normalize(ClipMotionResult& acc, bool motion, bool human, const HumanPoseMask& mask, float weightSum);
    /// Lays `src` over `dst` with `weight`; 1 or more copies.
    static void Blend(ClipMotionResult& dst, const ClipMotionResult& src, bool motion, bool human,
                      const HumanPoseMask& mask, float weight);

    float deltaTime = 0;
    math::float4 velocity;
    math::float4 angularVelocity;
    math::xform previousMotionX;
    math::xform currentX;
    math::xform startX;
    math::xform stopX;
    math::xform previousRootX;
    math::xform leftFootX;
    math::xform rightFootX;
    math::xform targetX;
    float verticalWeight = 1;
    float footPivotFactor = 1;
    float leftFootSpeed = 0;
    float leftFootAngularSpeed = 0;
    float rightFootSpeed = 0;
    float rightFootAngularSpeed = 0;
};

/// Root motion of a clip that is not humanoid into `result`.
void EvaluateClipRootMotion(const ClipMuscleConstant& muscleClip, const ClipEvaluationInput& input,
                            ClipMotionResult& result, ClipCurveCache& cache);
/// A humanoid clip's Motion, Root and foot goal transforms at the previous time.
void SampleHumanRootXs(const ClipMuscleConstant& muscleClip, const ClipEvaluationInput& input,
                       ClipMotionResult& result, ClipCurveCache& cache);

/// The motion from `previous` to `current` when the clip wrapped `count` times in between: for two and more
/// wraps the whole cycles between follow the continuous motion (count - 1 cycles beside the two part-cycles).
math::xform LoopedDeltaX(const math::xform& current, const math::xform& previous, const math::xform& start,
                         const math::xform& stop, uint32_t count);
/// Identity below 1, x for 1, and x composed with itself 2^(n-1) times above (passes capped at 64).
math::xform XFormRepeat(const math::xform& x, uint32_t n);

math::float4 DeltaPositionFromVelocity(const ClipMotionResult& result);
math::float4 DeltaRotationFromAngularVelocity(const ClipMotionResult& result);
math::xform DeltaXFromVelocities(const ClipMotionResult& result);
void SetVelocityFromDelta(ClipMotionResult& result, const math::float4& deltaPosition);
void SetAngularVelocityFromDelta(ClipMotionResult& result, const math::float4& deltaRotation);
void SetVelocitiesFromDeltaX(ClipMotionResult& result, const math::xform& deltaX);
} // namespace gaitrix
