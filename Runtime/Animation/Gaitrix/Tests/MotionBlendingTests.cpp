/*
 * Checks which fields of a ClipMotionResult the masked copy, blend, weighted sum and reset write,
 * and with what values. Most inputs come from one number k, so a written field shows the source's
 * k and an untouched one the destination's. Two flags choose the motion and human groups, and the
 * mask bits narrow the human group further to the root and each foot. A weighted sum needs its
 * calls in order: Clear, AddWeighted once per input, then Normalize with the total weight.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Animation/Gaitrix/Controller/ControllerConstant.h"
#include "Runtime/Animation/Gaitrix/Motion/ClipRootMotion.h"

using gaitrix::ClipMotionResult;
using gaitrix::HumanPoseMask;
using gaitrix::math::float4;
using gaitrix::math::xform;

namespace
{
// Unit quaternion in x, y, z, w order, built from the half angle: 1 radian gives {0, sin 0.5, 0,
// cos 0.5}.
float4 AxisAngleY(float radians)
{
    return {0, std::sin(radians / 2), 0, std::cos(radians / 2)};
}

/// A result whose every blended field holds a value tied to `k`.
ClipMotionResult Filled(float k)
{
    ClipMotionResult r;
    // Follows k as well, so Filled(7) has 3.5 here and the tests can tell when an operation leaves
    // the time step alone.
    r.deltaTime = 0.5f * k;
    r.velocity = {k, 2 * k, 3 * k, 0};
    r.angularVelocity = {0, k, 0, 0};
    r.verticalWeight = k;
    // All eight transforms are alike: x translation k, a turn of 0.3 * k radians about y and a
    // uniform scale of k. Filled(1) and Filled(3) are thus turned by 0.3 and 0.9 radians.
    for (xform* x : {&r.previousMotionX, &r.currentX, &r.startX, &r.stopX, &r.previousRootX, &r.leftFootX, &r.rightFootX,
                     &r.targetX})
        *x = xform{{k, 0, 0, 0}, AxisAngleY(0.3f * k), {k, k, k, 1}};
    r.footPivotFactor = k;
    r.leftFootSpeed = r.leftFootAngularSpeed = r.rightFootSpeed = r.rightFootAngularSpeed = k;
    return r;
}

// Spreads bit numbers over the mask's 32-bit words: 53 becomes bit 21 of word1. Everything from 64
// up goes to word2, so numbers must stay below 96 to remain distinct.
HumanPoseMask Bits(std::initializer_list<uint32_t> bits)
{
    HumanPoseMask mask;
    for (uint32_t bit : bits)
        (bit < 32 ? mask.word0 : (bit < 64 ? mask.word1 : mask.word2)) |= 1u << (bit % 32);
    return mask;
}
} // namespace

TEST(MotionBlending, TheFlagsAndMaskSelectTheFields)
{
    // The last six columns say which groups must take the source's value. Mask bits count only
    // with the human flag: the first case sets all three bits and still expects root and feet
    // untouched. The last case omits bit 53, so only the right foot follows.
    const struct
    {
        const char* name;
        bool motion, human;
        HumanPoseMask mask;
        bool values, transforms, root, leftFoot, rightFoot, humanScalars;
    } cases[] = {
        {"motion only", true, false, Bits({0, 53, 54}), true, true, false, false, false, false},
        {"human, root bit", false, true, Bits({0}), true, false, true, false, false, true},
        {"human, feet bits", false, true, Bits({53, 54}), false, false, false, true, true, true},
        {"human, no bits", false, true, Bits({}), false, false, false, false, false, true},
        {"neither", false, false, Bits({0, 53, 54}), false, false, false, false, false, false},
        {"both", true, true, Bits({0, 54}), true, true, true, false, true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const ClipMotionResult src = Filled(2);
        // Both operations must meet the same expectations. The blend weight of 1.5 has to act as
        // 1, since 1 + 1.5 * (2 - 1) would give 2.5 instead of 2.
        for (int op = 0; op < 2; ++op)
        {
            ClipMotionResult dst = Filled(1);
            if (op == 0)
                ClipMotionResult::CopyMasked(dst, src, c.motion, c.human, c.mask);
            else
                ClipMotionResult::Blend(dst, src, c.motion, c.human, c.mask, 1.5f);
            EXPECT_EQ(dst.velocity.x, c.values ? 2.0f : 1.0f);
            EXPECT_EQ(dst.verticalWeight, c.values ? 2.0f : 1.0f);
            EXPECT_EQ(dst.currentX.t.x, c.transforms ? 2.0f : 1.0f);
            EXPECT_EQ(dst.stopX.s.y, c.transforms ? 2.0f : 1.0f);
            EXPECT_EQ(dst.targetX.t.x, c.root ? 2.0f : 1.0f);
            EXPECT_EQ(dst.previousRootX.q, c.root ? src.previousRootX.q : Filled(1).previousRootX.q);
            EXPECT_EQ(dst.leftFootX.t.x, c.leftFoot ? 2.0f : 1.0f);
            EXPECT_EQ(dst.rightFootX.t.x, c.rightFoot ? 2.0f : 1.0f);
            EXPECT_EQ(dst.footPivotFactor, c.humanScalars ? 2.0f : 1.0f);
            EXPECT_EQ(dst.rightFootAngularSpeed, c.humanScalars ? 2.0f : 1.0f);
            // The time step and the previous motion transform keep the destination's value in all
            // six cases, whatever the flags select.
            EXPECT_EQ(dst.deltaTime, 0.5f);
            EXPECT_EQ(dst.previousMotionX.t.x, 1.0f);
        }
    }
}

TEST(MotionBlending, AWeightedSumFillsMissingWeightWithIdentity)
{
    const HumanPoseMask none;
    // Two inputs of weight 0.25: the rotation is completed by half the identity, translations stay summed.
    ClipMotionResult acc = Filled(7);
    // Starting from Filled(7) shows what Clear really writes. Rotations become all zero rather
    // than identity, so that the sum starts from nothing, and the time step is kept.
    ClipMotionResult::Clear(acc);
    EXPECT_EQ(acc.currentX.q, (float4{0, 0, 0, 0}));
    EXPECT_EQ(acc.currentX.s, (float4{1, 1, 1, 1}));
    EXPECT_EQ(acc.leftFootSpeed, 0.0f);
    EXPECT_EQ(acc.deltaTime, 3.5f);
    ClipMotionResult input;
    input.currentX.t = {1, 0, 0, 0};
    input.currentX.q = AxisAngleY(1.0f);
    input.verticalWeight = 1;
    ClipMotionResult::AddWeighted(acc, input, true, false, none, 0.25f);
    ClipMotionResult::AddWeighted(acc, input, true, false, none, 0.25f);
    ClipMotionResult::Normalize(acc, true, false, none, 0.5f);
    // The translation stays at 0.25 + 0.25 = 0.5, whereas the vertical weight below is divided by
    // the total: 0.5 / 0.5 = 1.
    EXPECT_FLOAT_EQ(acc.currentX.t.x, 0.5f);
    // Adding the identity with the missing weight 0.5 to the half-weighted rotation and
    // normalising gives the rotation midway, 0.5 radians, whose y is sin 0.25.
    const float4 half = gaitrix::math::QuatNormalize(input.currentX.q * 0.5f + float4{0, 0, 0, 0.5f});
    EXPECT_NEAR(acc.currentX.q.y, half.y, 1e-6f);
    EXPECT_NEAR(acc.currentX.q.w, half.w, 1e-6f);
    EXPECT_NEAR(acc.currentX.q.y, std::sin(0.25f), 1e-5f); // half of the angle
    EXPECT_FLOAT_EQ(acc.verticalWeight, 1.0f);

    // q and -q are one rotation: their sum is that rotation, not zero.
    ClipMotionResult::Clear(acc);
    ClipMotionResult negated = input;
    negated.currentX.q = -input.currentX.q;
    ClipMotionResult::AddWeighted(acc, input, true, false, none, 0.5f);
    ClipMotionResult::AddWeighted(acc, negated, true, false, none, 0.5f);
    ClipMotionResult::Normalize(acc, true, false, none, 1.0f);
    // The sum may come out as q or -q, so only the size of the dot product matters; 1 means the
    // same rotation.
    EXPECT_NEAR(std::fabs(gaitrix::math::Dot(acc.currentX.q, input.currentX.q)), 1.0f, 1e-5f);

    // Foot speeds take the larger value; the pivot factor is averaged.
    ClipMotionResult::Clear(acc);
    ClipMotionResult slow = Filled(1), fast = Filled(3);
    // The faster input goes first, so a maximum of 3 cannot be mistaken for the last value
    // written. The pivot factor gives 0.5 * 3 + 0.5 * 1 = 2.
    ClipMotionResult::AddWeighted(acc, fast, false, true, none, 0.5f);
    ClipMotionResult::AddWeighted(acc, slow, false, true, none, 0.5f);
    ClipMotionResult::Normalize(acc, false, true, none, 1.0f);
    EXPECT_EQ(acc.leftFootSpeed, 3.0f);
    EXPECT_FLOAT_EQ(acc.footPivotFactor, 2.0f);
}

TEST(MotionBlending, BlendInterpolatesAndResetLeavesThePreviousMotion)
{
    const HumanPoseMask root = Bits({0});
    ClipMotionResult dst = Filled(1);
    const ClipMotionResult src = Filled(3);
    ClipMotionResult::Blend(dst, src, true, true, root, 0);
    EXPECT_EQ(dst.currentX.t, Filled(1).currentX.t);
    EXPECT_NEAR(dst.currentX.q.y, Filled(1).currentX.q.y, 1e-6f);
    EXPECT_EQ(dst.leftFootSpeed, 3.0f); // raised even at weight 0
    EXPECT_EQ(dst.velocity.x, 1.0f);

    dst = Filled(1);
    // Without the human flag the root bit has no effect. Half way from k = 1 to k = 3, the x
    // translation is 2 and velocity.y, at 2 * k, goes from 2 to 6 and reads 4.
    ClipMotionResult::Blend(dst, src, true, false, root, 0.5f);
    EXPECT_FLOAT_EQ(dst.currentX.t.x, 2.0f);
    EXPECT_FLOAT_EQ(dst.currentX.s.x, 2.0f);
    EXPECT_FLOAT_EQ(dst.velocity.y, 4.0f);
    EXPECT_NEAR(dst.currentX.q.y, std::sin(0.3f), 1e-3f); // between 0.3 and 0.9 radians
    EXPECT_EQ(dst.leftFootSpeed, 1.0f);                   // human group not selected

    ClipMotionResult reset = Filled(2);
    // Unlike Clear, this gives identity transforms and a zero time step, yet leaves the foot
    // speeds and the previous motion transform at their old values.
    ClipMotionResult::Reset(reset);
    EXPECT_EQ(reset.deltaTime, 0.0f);
    EXPECT_EQ(reset.velocity, float4{});
    EXPECT_EQ(reset.targetX, xform{});
    EXPECT_EQ(reset.currentX, xform{});
    EXPECT_EQ(reset.verticalWeight, 0.0f);
    EXPECT_EQ(reset.footPivotFactor, 0.0f);
    EXPECT_EQ(reset.previousMotionX.t.x, 2.0f);
    EXPECT_EQ(reset.leftFootSpeed, 2.0f);
}
