/*
 * Turns one evaluation step of a clip into root motion: a delta transform between two sampled
 * times, stored as velocities over a delta time. EvaluateClipRootMotion converts both times to
 * clip time, samples the transforms there, lets LoopedDeltaX bridge the loop wraps and hands the
 * delta to the velocity setters. Motion curves take precedence; Root curves serve when there are
 * none, after offsets and locks are applied. The setters divide by result.deltaTime, so it must be
 * written before they run.
 */
#include "Runtime/Animation/Gaitrix/Motion/ClipRootMotion.h"

#include <cmath>

#include "Runtime/Animation/Gaitrix/CurveSlots/MuscleCurveSlots.h"
#include "Runtime/Animation/Gaitrix/Math/FastMath.h"

namespace gaitrix
{
namespace cliprootmotion
{
using math::float4;
using math::xform;

/// Composition of unit-scale transforms.
xform Compose(const xform& a, const xform& b)
{
    xform result;
    // b.t is expressed in a's frame, hence the turn by a.q before the sum. Normalizing on each
    // call keeps rounding error from growing along the chains built by Power and LoopedDeltaX.
    result.t = a.t + math::QuatRotate(a.q, b.t);
    result.t.w = 0;
    result.q = math::QuatNormalize(math::QuatMul(a.q, b.q));
    return result;
}

xform Invert(const xform& a)
{
    xform result;
    // The conjugate is the inverse just for a unit quaternion, so a.q must be normalized.
    result.q = math::QuatConj(a.q);
    result.t = math::QuatRotate(result.q, -a.t);
    result.t.w = 0;
    return result;
}

// Removes the tilt of q and keeps its turn about the vertical. `arc` is the shortest rotation
// taking the tilted up vector u back to up, built from their cross product and dot product plus
// length; applied after q, it leaves up unmoved.
float4 YawOnly(const float4& q)
{
    const float4 up{0, 1, 0, 0};
    const float4 u = math::QuatRotate(q, up);
    const float4 axis = math::Cross(u, up);
    const float length = std::sqrt(u.x * u.x + u.y * u.y + u.z * u.z);
    const float4 arc = math::QuatNormalize(float4{axis.x, axis.y, axis.z, u.y + length});
    return math::QuatNormalize(math::QuatMul(arc, q));
}

/// Rotation about the vertical axis by `degrees`, as the clip's orientation offset.
float4 OrientationOffset(float degrees)
{
    constexpr float kPi = 3.14159265f;
    const float radians = degrees * 0.017453292f;
    float wrapped = std::fmod(std::fabs(radians) + kPi, 2 * kPi) - kPi;
    wrapped = std::copysign(wrapped, radians);
    float half = wrapped * 0.5f;
    // Stops the half angle just short of pi/2, where the tangent has no finite value. For 90
    // degrees the half angle is 0.785, the tangent 1, and the result (0, 0.707, 0, 0.707).
    half = half < -1.5707954f ? -1.5707954f : (half > 1.5707954f ? 1.5707954f : half);
    const float tangent = math::FastSin(half) / math::FastCos(half);
    return math::QuatNormalize(float4{0, tangent, 0, 1});
}

struct StepTimes
{
    ClipTime previous;
    ClipTime current;
};

StepTimes ComputeStepTimes(const ClipMuscleConstant& clip, const ClipEvaluationInput& input)
{
    const float cycleOffset = clip.m_CycleOffset + input.cycleOffset;
    // The sign of the current time serves both conversions, so the two ends of the step are
    // converted under the same rule and their cycles can be subtracted.
    const bool currentNegative = input.time < 0;
    return {ComputeClipTime(clip.m_LoopTime, cycleOffset, input.previousTime, clip.m_StartTime, clip.m_StopTime,
                            input.speed, currentNegative),
            ComputeClipTime(clip.m_LoopTime, cycleOffset, input.time, clip.m_StartTime, clip.m_StopTime, input.speed,
                            currentNegative)};
}

/// x composed with itself `count` times, by squaring.
xform Power(xform x, uint64_t count)
{
    xform result;
    while (count != 0)
    {
        // For count 5 (binary 101) the result takes x and x^4. Factors are powers of one
        // transform, so their order does not matter; count 0 leaves the identity.
        if ((count & 1) != 0)
            result = Compose(result, x);
        x = Compose(x, x);
        count >>= 1;
    }
    return result;
}
} // namespace cliprootmotion
using namespace cliprootmotion;

xform XFormRepeat(const xform& x, uint32_t n)
{
    if (n < 1)
        return xform{};
    xform result = x;
    // Each pass squares the result: n = 3 runs two passes and gives x four times.
    for (uint32_t pass = 2; pass <= n && pass <= 64; ++pass)
        result = Compose(result, result);
    return result;
}

// Chains previous to stop, count - 1 full cycles, then start to current, each leg in the frame
// where the last ended, so the order is fixed. Moving along one axis with start 0, stop 10,
// previous 8, current 3 and count 2 gives 2 + 10 + 3 = 15.
xform LoopedDeltaX(const xform& current, const xform& previous, const xform& start, const xform& stop, uint32_t count)
{
    if (count == 0)
        return Compose(Invert(previous), current);
    xform toStop = Compose(Invert(previous), stop);
    if (count >= 2)
        toStop = Compose(toStop, Power(Compose(Invert(start), stop), count - 1));
    return Compose(toStop, Compose(Invert(start), current));
}

void EvaluateClipRootMotion(const ClipMuscleConstant& clip, const ClipEvaluationInput& input, ClipMotionResult& result,
                            ClipCurveCache& cache)
{
    // A clip without either curve set returns with these three cleared, while deltaTime, startX
    // and stopX keep their earlier values.
    result.velocity = float4{};
    result.angularVelocity = float4{};
    result.currentX = xform{};
    const bool hasMotion = HasMotionCurves(clip);
    const bool hasRoot = HasRootCurves(clip);
    if (!hasMotion && !hasRoot)
        return;
    const StepTimes times = ComputeStepTimes(clip, input);
    xform start, stop, previous, current;
    if (hasMotion)
    {
        start = MotionStartX(clip);
        stop = MotionStopX(clip);
        previous = SampleMotionX(clip, cache, times.previous.clipTime);
        current = SampleMotionX(clip, cache, times.current.clipTime);
    }
    else
    {
        start = RootStartX(clip);
        stop = RootStopX(clip);
        previous = SampleRootX(clip, cache, times.previous.clipTime);
        current = SampleRootX(clip, cache, times.current.clipTime);
        xform* all[4] = {&start, &stop, &previous, &current};
        for (xform* x : all)
            x->q = YawOnly(x->q);
        // Offset and rotation are both derived from the unmodified start, so they must be computed
        // before the loop below changes it. With m_Level 0.5 and a start height of 2, a set
        // m_KeepOriginalPositionY gives -1.5 and puts the start at 0.5.
        float4 offset{0, clip.m_Level, 0, 0};
        if (clip.m_KeepOriginalPositionY)
            offset.y = clip.m_Level - start.t.y;
        if (clip.m_KeepOriginalPositionXZ)
        {
            offset.x = -start.t.x;
            offset.z = -start.t.z;
        }
        float4 rotation = OrientationOffset(clip.m_OrientationOffsetY);
        if (clip.m_KeepOriginalOrientation)
            rotation = math::QuatNormalize(math::QuatMul(rotation, math::QuatConj(start.q)));
        for (xform* x : all)
        {
            // The translation is shifted but not turned. The rotation still affects the delta's
            // direction, because Invert(previous) turns the displacement by the conjugate of the
            // rotated q.
            x->t = x->t + offset;
            x->q = math::QuatNormalize(math::QuatMul(rotation, x->q));
        }
        // Runs after the offsets so that start is final. Components pinned to start no longer
        // differ between samples and add nothing to the delta.
        for (xform* x : {&stop, &previous, &current})
        {
            if (clip.m_LoopBlendOrientation)
                x->q = start.q;
            if (clip.m_LoopBlendPositionY)
                x->t.y = start.t.y;
            if (clip.m_LoopBlendPositionXZ)
            {
                x->t.x = start.t.x;
                x->t.z = start.t.z;
            }
        }
    }
    result.currentX = current;
    result.startX = start;
    result.stopX = stop;

    xform delta;
    if (clip.m_LoopTime)
    {
        const float wraps = times.current.cycle - times.previous.cycle;
        const bool reverse = input.speed < 0;
        // When the wraps run against the clip's direction, or the clip is reversed and they run
        // with it, the path leaves through start and re-enters at stop, so the two ends swap roles
        // for LoopedDeltaX.
        const xform& from = (wraps < 0) != reverse ? stop : start;
        const xform& to = (wraps < 0) != reverse ? start : stop;
        const float count = std::fabs(wraps);
        // A hostile time gives a huge count; the power by squaring stays logarithmic in it.
        const uint32_t whole = count >= 4294967295.0f ? 0xFFFFFFFFu : uint32_t(count);
        delta = LoopedDeltaX(current, previous, from, to, whole);
    }
    else if (input.previousTime != input.time)
        delta = Compose(Invert(previous), current);

    // Dividing by w yields the axis times the tangent of the half angle, the same for q and -q.
    // The tiny substitute keeps a half turn, where w is 0, finite.
    float w = delta.q.w == 0 ? 0.000001f : delta.q.w;
    float4 v{delta.q.x / w, delta.q.y / w, delta.q.z / w, 0};
    // Depends on hasRoot alone, so a clip with both curve sets is also reduced to yaw and has its
    // locked components cleared, although its Motion samples were not pinned above.
    if (hasRoot)
    {
        v.x = v.z = 0;
        if (clip.m_LoopBlendPositionY)
            delta.t.y = 0;
        if (clip.m_LoopBlendPositionXZ)
            delta.t.x = delta.t.z = 0;
        if (clip.m_LoopBlendOrientation)
            v.y = 0;
    }
    delta.q = math::QuatNormalize(float4{v.x, v.y, v.z, 1});

    const float length = clip.m_StopTime - clip.m_StartTime;
    // Normalized time is scaled by the clip length and divided by the speed's magnitude: 0.25 to
    // 0.5 at length 2 and speed 2 gives 0.25. Zero speed gives 0, which makes both setters store
    // zero velocities.
    result.deltaTime = input.speed != 0 ? (input.time - input.previousTime) * length / std::fabs(input.speed) : 0;
    SetVelocityFromDelta(result, delta.t);
    SetAngularVelocityFromDelta(result, delta.q);
}

void SampleHumanRootXs(const ClipMuscleConstant& clip, const ClipEvaluationInput& input, ClipMotionResult& result,
                       ClipCurveCache& cache)
{
    const float time = ComputeStepTimes(clip, input).previous.clipTime;
    result.previousMotionX = SampleMotionX(clip, cache, time);
    result.previousRootX = SampleRootX(clip, cache, time);
    result.leftFootX = SampleGoalX(clip, cache, 0, time);
    result.rightFootX = SampleGoalX(clip, cache, 1, time);
}

float4 DeltaPositionFromVelocity(const ClipMotionResult& result)
{
    return result.velocity * result.deltaTime;
}

// Treats velocity times delta time as axis times angle. An angular velocity of 3.1416 about y over
// 0.5 gives 1.5708 and thus (0, 0.707, 0, 0.707); the zero test avoids dividing by a zero angle.
float4 DeltaRotationFromAngularVelocity(const ClipMotionResult& result)
{
    const float4 v = result.angularVelocity * result.deltaTime;
    const float squared = v.x * v.x + v.y * v.y + v.z * v.z;
    if (squared == 0)
        return float4{0, 0, 0, 1};
    const float angle = std::sqrt(squared);
    const float half = angle * 0.5f;
    const float sine = math::FastSin(half) / angle;
    return float4{v.x * sine, v.y * sine, v.z * sine, math::FastCos(half)};
}

xform DeltaXFromVelocities(const ClipMotionResult& result)
{
    xform x;
    x.t = DeltaPositionFromVelocity(result);
    x.q = DeltaRotationFromAngularVelocity(result);
    return x;
}

void SetVelocityFromDelta(ClipMotionResult& result, const float4& deltaPosition)
{
    const float dt = result.deltaTime;
    result.velocity = dt != 0 ? float4{deltaPosition.x / dt, deltaPosition.y / dt, deltaPosition.z / dt, 0} : float4{};
}

// The length of the vector part is the sine of the half angle, so the arcsine recovers an angle
// from 0 to pi. The sign of w is not consulted: the result fits a delta with w not negative, as
// EvaluateClipRootMotion passes.
void SetAngularVelocityFromDelta(ClipMotionResult& result, const float4& deltaRotation)
{
    const float4 q = math::QuatNormalize(deltaRotation);
    const float s = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    const float angle = 2.0f * std::copysign(math::FastAsin(std::fabs(s)), s);
    const float4 axisAngle = s != 0 ? float4{q.x * angle / s, q.y * angle / s, q.z * angle / s, 0} : float4{};
    const float dt = result.deltaTime;
    result.angularVelocity = dt != 0 ? float4{axisAngle.x / dt, axisAngle.y / dt, axisAngle.z / dt, 0} : float4{};
}

// result.deltaTime must already hold the step's duration; with 0 both velocities become zero and
// the delta is lost.
void SetVelocitiesFromDeltaX(ClipMotionResult& result, const xform& deltaX)
{
    SetVelocityFromDelta(result, deltaX.t);
    SetAngularVelocityFromDelta(result, deltaX.q);
}
} // namespace gaitrix
