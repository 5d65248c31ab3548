// The blending operations of motion results: reset, the accumulator's clear, masked copy, weighted sum and
// its completion, and the layered blend.
#include <algorithm>

#include "Runtime/Animation/Gaitrix/Controller/ControllerConstant.h"
#include "Runtime/Animation/Gaitrix/Motion/ClipRootMotion.h"

namespace gaitrix
{
namespace motionblending
{
// Picks the 32-bit word, then the bit in it: bit 53 is bit 21 of word1. Indices from 64 on read
// word2, so they must stay below 96.
bool MaskBit(const HumanPoseMask& mask, uint32_t bit)
{
    const uint32_t word = bit / 32 == 0 ? mask.word0 : (bit / 32 == 1 ? mask.word1 : mask.word2);
    return ((word >> (bit % 32)) & 1u) != 0;
}

constexpr uint32_t kRootBit = 0;
constexpr uint32_t kLeftFootBit = 53;
constexpr uint32_t kRightFootBit = 54;

/// What one call touches.
struct Selection
{
    // Select fills these by position, so a change of order here must be repeated in its return
    // list. `human` is the bare flag, while `root` and the feet also need their mask bits.
    bool motionValues, motionTransforms, human, root, leftFoot, rightFoot;
};

// With motion false, human true and bit 0 set, the velocities and vertical weight are selected but
// the current, start and stop transforms are not.
Selection Select(bool motion, bool human, const HumanPoseMask& mask)
{
    const bool root = MaskBit(mask, kRootBit);
    return {motion || (human && root), motion, human, human && root,
            human && MaskBit(mask, kLeftFootBit), human && MaskBit(mask, kRightFootBit)};
}

/// Calls f(dst transform, src transform) for every selected transform.
template <class Result, class Source, class F> void ForSelectedTransforms(const Selection& s, Result& dst, Source& src, F f)
{
    // One list of transforms shared by copy, sum, completion and blend keeps their selection the
    // same; a transform added to the result must be added here to take part. targetX follows the
    // root bit.
    if (s.motionTransforms)
    {
        f(dst.currentX, src.currentX);
        f(dst.startX, src.startX);
        f(dst.stopX, src.stopX);
    }
    if (s.root)
    {
        f(dst.previousRootX, src.previousRootX);
        f(dst.targetX, src.targetX);
    }
    if (s.leftFoot)
        f(dst.leftFootX, src.leftFootX);
    if (s.rightFoot)
        f(dst.rightFootX, src.rightFootX);
}

// Speeds take the larger value instead of a weighted one, so a source counts in full even at a
// small weight: 2 blended with 5 at weight 0.1 gives 5. The foot mask bits are not consulted.
void MaxFootSpeeds(ClipMotionResult& dst, const ClipMotionResult& src)
{
    dst.leftFootSpeed = std::max(dst.leftFootSpeed, src.leftFootSpeed);
    dst.leftFootAngularSpeed = std::max(dst.leftFootAngularSpeed, src.leftFootAngularSpeed);
    dst.rightFootSpeed = std::max(dst.rightFootSpeed, src.rightFootSpeed);
    dst.rightFootAngularSpeed = std::max(dst.rightFootAngularSpeed, src.rightFootAngularSpeed);
}

// The weight is not clamped here. Blend sends weights of 1 or more to CopyMasked, while a negative
// weight would extrapolate away from b.
math::float4 Lerp(const math::float4& a, const math::float4& b, float w) { return a + (b - a) * w; }
float Lerp(float a, float b, float w) { return a + (b - a) * w; }
} // namespace motionblending

// previousMotionX and the four foot speeds keep their values. The two weights become 0, unlike the
// 1 of a newly constructed result.
void ClipMotionResult::Reset(ClipMotionResult& result)
{
    result.deltaTime = 0;
    result.velocity = {};
    result.angularVelocity = {};
    for (math::xform* x : {&result.currentX, &result.startX, &result.stopX, &result.previousRootX, &result.leftFootX,
                           &result.rightFootX, &result.targetX})
        *x = math::xform{};
    result.verticalWeight = 0;
    result.footPivotFactor = 0;
}

// Must run before the first AddWeighted of a sum. Rotations start at zero rather than identity,
// since an identity would count as an extra input; scales start at 1 because AddWeighted leaves
// them alone. deltaTime and previousMotionX are untouched.
void ClipMotionResult::Clear(ClipMotionResult& result)
{
    result.velocity = {};
    result.angularVelocity = {};
    for (math::xform* x : {&result.currentX, &result.startX, &result.stopX, &result.previousRootX, &result.leftFootX,
                           &result.rightFootX, &result.targetX})
        *x = math::xform{{0, 0, 0, 0}, {0, 0, 0, 0}, {1, 1, 1, 1}};
    result.verticalWeight = 0;
    result.footPivotFactor = 0;
    result.leftFootSpeed = result.leftFootAngularSpeed = 0;
    result.rightFootSpeed = result.rightFootAngularSpeed = 0;
}

void ClipMotionResult::CopyMasked(ClipMotionResult& dst, const ClipMotionResult& src, bool motion, bool human,
                                  const HumanPoseMask& mask)
{
    const motionblending::Selection s = motionblending::Select(motion, human, mask);
    if (s.motionValues)
    {
        dst.velocity = src.velocity;
        dst.angularVelocity = src.angularVelocity;
        dst.verticalWeight = src.verticalWeight;
    }
    motionblending::ForSelectedTransforms(s, dst, src, [](math::xform& d, const math::xform& x) { d = x; });
    if (s.human)
    {
        // The pivot factor and foot speeds go with the human flag, even when the mask leaves both
        // feet out.
        dst.footPivotFactor = src.footPivotFactor;
        dst.leftFootSpeed = src.leftFootSpeed;
        dst.leftFootAngularSpeed = src.leftFootAngularSpeed;
        dst.rightFootSpeed = src.rightFootSpeed;
        dst.rightFootAngularSpeed = src.rightFootAngularSpeed;
    }
}

void ClipMotionResult::AddWeighted(ClipMotionResult& acc, const ClipMotionResult& src, bool motion, bool human,
                                   const HumanPoseMask& mask, float weight)
{
    const motionblending::Selection s = motionblending::Select(motion, human, mask);
    if (s.motionValues)
    {
        acc.velocity = acc.velocity + src.velocity * weight;
        acc.angularVelocity = acc.angularVelocity + src.angularVelocity * weight;
        acc.verticalWeight += src.verticalWeight * weight;
    }
    motionblending::ForSelectedTransforms(s, acc, src, [weight](math::xform& a, const math::xform& x) {
        a.t = a.t + x.t * weight;
        // q and -q are the same rotation, yet would cancel in a sum, so each input is first
        // aligned with the sum so far. The sum is not of unit length until Normalize runs.
        a.q = a.q + math::QuatAlign(a.q, x.q) * weight;
    });
    if (s.human)
    {
        acc.footPivotFactor += src.footPivotFactor * weight;
        motionblending::MaxFootSpeeds(acc, src);
    }
}

void ClipMotionResult::Normalize(ClipMotionResult& acc, bool motion, bool human, const HumanPoseMask& mask,
                                 float weightSum)
{
    const motionblending::Selection s = motionblending::Select(motion, human, mask);
    // Velocities and translations are not divided, so a weight sum of 0.6 leaves them at their
    // weighted share, while the vertical weight becomes a true average. A sum of 0 skips the
    // division and leaves the accumulated value.
    if (s.motionValues && weightSum > 0)
        acc.verticalWeight /= weightSum;
    // A weight sum of 0.6 adds 0.4 of identity to each rotation. With a sum of 0 the cleared
    // quaternion becomes the identity instead of a zero that cannot be normalized; from 1 up the
    // fill is 0.
    const float fill = std::min(std::max(1.0f - weightSum, 0.0f), 1.0f);
    motionblending::ForSelectedTransforms(s, acc, acc, [fill](math::xform& a, const math::xform&) {
        a.q = math::QuatNormalize(a.q + math::float4{0, 0, 0, fill});
    });
    if (s.human && weightSum > 0)
        acc.footPivotFactor /= weightSum;
}

void ClipMotionResult::Blend(ClipMotionResult& dst, const ClipMotionResult& src, bool motion, bool human,
                             const HumanPoseMask& mask, float weight)
{
    // The full copy also replaces the foot speeds, whereas the path below keeps the larger ones,
    // so a high dst speed survives weight 0.99 but not 1.
    if (weight >= 1.0f)
    {
        CopyMasked(dst, src, motion, human, mask);
        return;
    }
    const motionblending::Selection s = motionblending::Select(motion, human, mask);
    if (s.motionValues)
    {
        dst.velocity = motionblending::Lerp(dst.velocity, src.velocity, weight);
        dst.angularVelocity = motionblending::Lerp(dst.angularVelocity, src.angularVelocity, weight);
        dst.verticalWeight = motionblending::Lerp(dst.verticalWeight, src.verticalWeight, weight);
    }
    motionblending::ForSelectedTransforms(s, dst, src, [weight](math::xform& d, const math::xform& x) {
        d.t = motionblending::Lerp(d.t, x.t, weight);
        d.s = motionblending::Lerp(d.s, x.s, weight);
        // Interpolates linearly towards the aligned source and renormalizes, which follows the
        // shorter arc. Unlike the weighted sum, a blend also covers the scales.
        d.q = math::QuatNormalize(d.q + (math::QuatAlign(d.q, x.q) - d.q) * weight);
    });
    if (s.human)
    {
        dst.footPivotFactor = motionblending::Lerp(dst.footPivotFactor, src.footPivotFactor, weight);
        motionblending::MaxFootSpeeds(dst, src);
    }
}
} // namespace gaitrix
