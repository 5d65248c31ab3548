/*
 * Checks how sampled clip curves become typed animation values and how those values travel to and
 * from skeleton poses. A small value layout is built in an allocator, index arrays tell where a
 * destination's curves start, and the results are compared with numbers worked out by hand.
 * Sampling writes the mask, whereas the start, stop and reference copy reads it to choose its
 * entries. The last test reads a chain of nodes from the values into a pose, edits the pose and
 * writes it back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Animation/Gaitrix/Math/Float4.h"
#include "Runtime/Animation/Gaitrix/Tests/AvatarFixture.h"
#include "Runtime/Animation/Gaitrix/Values/ClipValues.h"

using namespace GaitrixAvatarTests;
using gaitrix::math::float4;

namespace
{
// Puts cos(half) in w and sin(half) in the component counted from x, so 90 degrees about axis 1
// gives {0, 0.7071, 0, 0.7071}. The axis must be 0 to 2, since 3 would overwrite w.
float4 AxisQuaternion(int axis, float degrees)
{
    const float half = degrees * 0.017453292f * 0.5f;
    float4 q{0, 0, 0, std::cos(half)};
    (&q.x)[axis] = std::sin(half);
    return q;
}

// Compares component by component, so q and -q count as different although they describe the same
// rotation.
void ExpectQuaternionNear(const float4& a, const float4& b, float tolerance)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
    EXPECT_NEAR(a.w, b.w, tolerance);
}

/// Destination values of two positions, three quaternions, a scale, two floats and four ints, with defaults.
struct ClipValueTarget
{
    // Members are initialized in declaration order: the chain must come before the constant, and
    // the constant before the arrays whose sizes follow from it.
    gaitrix::memory::ChainedAllocator chain{1 << 14};
    gaitrix::ValueArrayConstant* constant = MakeValueConstant(
        chain, {gaitrix::kPositionType, gaitrix::kPositionType, gaitrix::kQuaternionType, gaitrix::kQuaternionType,
                gaitrix::kQuaternionType, gaitrix::kScaleType, gaitrix::kFloatType, gaitrix::kFloatType,
                gaitrix::kIntType, gaitrix::kIntType, gaitrix::kIntType, gaitrix::kIntType});
    gaitrix::ValueArray* defaults = gaitrix::CreateValueArray(constant, chain);
    gaitrix::ValueArray* values = gaitrix::CreateValueArray(constant, chain);
    gaitrix::ValueArrayMask* mask = gaitrix::CreateValueArrayMask(constant, chain);

    ClipValueTarget()
    {
        // Entries without a curve in the sampling test get recognizable defaults here, so a copied
        // default cannot be mistaken for a zero.
        defaults->m_PositionValues[1] = {9, 9, 9, 0};
        defaults->m_QuaternionValues[2] = {0, 0, 1, 0};
        // Float 1 does have a curve in the sampling test, so there -4 must give way to the sample
        // 0.5.
        defaults->m_FloatValues[1] = -4;
        for (uint32_t i = 0; i < 4; ++i)
            defaults->m_IntValues[i] = -100 - int32_t(i);
    }
};
} // namespace

TEST(ClipValues, SampledCurvesFillTheValuesAndUndrivenOnesTakeTheDefaults)
{
    // Curves: position 0-2, quaternion 3-6, Euler 7-9, scale 10-12, float 13, object indices 14-17.
    std::vector<float> samples = {1, 2, 3, 0.1f, 0.2f, 0.3f, 0.9f, 0, 90, 0, 2, 3, 4, 0.5f, 2.9f, NAN, 3.0f, 1e30f};
    gaitrix::ClipSampleBuffer buffer{samples.data(), uint32_t(samples.size())};
    // An entry is the index of the destination's first curve, and -1 means no curve. Quaternion 1
    // has -1 as a quaternion but 7 as Euler angles, so it is built from curves 7 to 9; quaternion
    // 2 has neither and falls back to its default.
    int16_t positions[] = {0, -1}, quaternions[] = {3, -1, -1}, eulers[] = {-1, 7, -1}, orders[] = {0, 0, 0};
    int16_t scales[] = {10}, floats[] = {-1, 13}, ints[] = {14, 15, 16, 17};
    // The object table: instance identifiers 8 bytes apart, three entries.
    std::vector<int32_t> objects = {41, 0, 42, 0, 43, 0};
    gaitrix::ClipValueIndexTable table{positions, quaternions, eulers, orders, scales, floats, ints, objects.data(), 3};

    // The mark is what the mask receives for entries without a curve. Driven entries must read 1
    // on both passes, and a new target per pass keeps the first result out of the second.
    for (uint8_t mark : {uint8_t(1), uint8_t(0)})
    {
        SCOPED_TRACE(int(mark));
        ClipValueTarget target;
        // The 8 is the distance in bytes between object entries. Sample 2.9 is cut to entry 2,
        // which lies at byte 16, the fifth int of the table, and so yields 43.
        gaitrix::CopyClipValues(*target.defaults, buffer, table, 8, *target.values, *target.mask, mark);
        const gaitrix::ValueArray& v = *target.values;
        const gaitrix::ValueArrayMask& m = *target.mask;
        EXPECT_EQ(v.m_PositionValues[0], (float4{1, 2, 3, 0}));
        EXPECT_EQ(m.m_PositionValues[0], 1);
        EXPECT_EQ(v.m_PositionValues[1], (float4{9, 9, 9, 0}));
        EXPECT_EQ(m.m_PositionValues[1], mark);
        EXPECT_EQ(v.m_QuaternionValues[0], (float4{0.1f, 0.2f, 0.3f, 0.9f}));
        // The Euler sample {0, 90, 0} is in degrees, and half of 90 about y gives sine and cosine
        // 0.7071. The tolerance leaves room for an approximate conversion, while directly copied
        // curves are compared exactly.
        ExpectQuaternionNear(v.m_QuaternionValues[1], {0, 0.70710678f, 0, 0.70710678f}, 2e-4f);
        EXPECT_EQ(m.m_QuaternionValues[1], 1);
        EXPECT_EQ(v.m_QuaternionValues[2], (float4{0, 0, 1, 0}));
        EXPECT_EQ(m.m_QuaternionValues[2], mark);
        EXPECT_EQ(v.m_ScaleValues[0], (float4{2, 3, 4, 1}));
        EXPECT_EQ(v.m_FloatValues[0], 0.0f);
        EXPECT_EQ(m.m_FloatValues[0], mark);
        EXPECT_EQ(v.m_FloatValues[1], 0.5f);
        // 2.9 selects entry 2 and NaN entry 0; 3 and 1e30 lie past the table: the default, masked out.
        EXPECT_EQ(v.m_IntValues[0], 43);
        EXPECT_EQ(v.m_IntValues[1], 41);
        EXPECT_EQ(m.m_IntValues[1], 1);
        // An index past the table masks the entry with 0 even when the mark is 1, which sets it
        // apart from an entry without a curve.
        EXPECT_EQ(v.m_IntValues[2], -102);
        EXPECT_EQ(m.m_IntValues[2], 0);
        EXPECT_EQ(v.m_IntValues[3], -103);
        EXPECT_EQ(m.m_IntValues[3], 0);
    }
}

TEST(ClipValues, EveryRotationOrderMatchesItsProductOfAxisRotations)
{
    // Three different non-zero angles keep the six products distinct, so a mixed-up order cannot
    // pass.
    const float x = 30, y = -50, z = 75;
    const float4 qx = AxisQuaternion(0, x), qy = AxisQuaternion(1, y), qz = AxisQuaternion(2, z);
    using gaitrix::math::QuatMul;
    // The position in this array is the order number: order 0 is z * y * x and order 5 is x * y *
    // z.
    const float4 products[6] = {QuatMul(QuatMul(qz, qy), qx), QuatMul(QuatMul(qy, qz), qx), QuatMul(QuatMul(qx, qz), qy),
                                QuatMul(QuatMul(qz, qx), qy), QuatMul(QuatMul(qy, qx), qz), QuatMul(QuatMul(qx, qy), qz)};
    // Turns degrees into half angles in radians, the input the conversion takes: 30 degrees
    // becomes about 0.2618.
    const float k = 0.017453292f * 0.5f;
    for (uint32_t order = 0; order < 6; ++order)
    {
        SCOPED_TRACE(order);
        ExpectQuaternionNear(gaitrix::EulerHalfAnglesToQuaternion({x * k, y * k, z * k, 0}, order), products[order], 1e-3f);
    }
}

TEST(ClipValues, DeltaValuesTakeStartStopAndReferenceOfMaskedEntries)
{
    gaitrix::memory::ChainedAllocator chain(1 << 14);
    gaitrix::ClipMuscleConstant muscle;
    gaitrix::OffsetPtrArray<gaitrix::ValueDelta> delta(muscle.m_ValueArrayDelta, muscle.m_ValueArrayDeltaCount, &chain);
    delta.Resize(5);
    // Curve i starts at i and stops at 10 + i, so an expected value tells which curve and which
    // end it came from.
    for (uint32_t i = 0; i < 5; ++i)
        delta[i] = {float(i), float(10 + i)};
    ClipValueTarget target;
    gaitrix::ValueArray* stop = gaitrix::CreateValueArray(target.constant, target.chain);
    gaitrix::ValueArray* reference = gaitrix::CreateValueArray(target.constant, target.chain);
    // Position 0 reads curves 0 to 2, quaternion 1 curves 1 to 4, and float 0 curve 4, the last of
    // the five. Destinations may overlap because the curves are only read.
    int16_t positions[] = {0, 1}, quaternions[] = {-1, 1, -1}, eulers[] = {-1, -1, -1}, orders[] = {0, 0, 0};
    int16_t scales[] = {2}, floats[] = {4, 3}, ints[] = {-1, -1, -1, -1};
    gaitrix::ClipValueIndexTable table{positions, quaternions, eulers, orders, scales, floats, ints, nullptr, 0};
    // The mask is an input here. Position 1 has a curve index too, but its mask stays unset, so
    // its old value must survive.
    target.mask->m_PositionValues[0] = 1;
    target.mask->m_QuaternionValues[1] = 1;
    target.mask->m_ScaleValues[0] = 1;
    target.mask->m_FloatValues[0] = 1;
    target.mask->m_FloatValues[1] = 1;
    target.values->m_PositionValues[1] = {7, 7, 7, 7}; // not masked: kept

    gaitrix::CopyClipDeltaValues(muscle, table, *target.mask, *target.values, *stop, *reference);
    EXPECT_EQ(target.values->m_PositionValues[0], (float4{0, 1, 2, 0}));
    EXPECT_EQ(stop->m_PositionValues[0], (float4{10, 11, 12, 0}));
    // Without a reference pose the reference takes the start values.
    EXPECT_EQ(reference->m_PositionValues[0], target.values->m_PositionValues[0]);
    EXPECT_EQ(target.values->m_PositionValues[1], (float4{7, 7, 7, 7}));
    EXPECT_EQ(stop->m_QuaternionValues[1], (float4{11, 12, 13, 14}));
    EXPECT_EQ(target.values->m_ScaleValues[0], (float4{2, 3, 4, 1}));
    EXPECT_EQ(stop->m_FloatValues[0], 14.0f);
    EXPECT_EQ(reference->m_FloatValues[1], 3.0f);

    // With a reference pose the reference values come from it.
    gaitrix::OffsetPtrArray<float> pose(muscle.m_ValueArrayReferencePose, muscle.m_ValueArrayReferencePoseCount, &chain);
    pose.Resize(5);
    // Negative values cannot be confused with starts or stops: float 0 reads curve 4, so its
    // reference turns from 4 into -4.
    for (uint32_t i = 0; i < 5; ++i)
        pose[i] = -float(i);
    gaitrix::CopyClipDeltaValues(muscle, table, *target.mask, *target.values, *stop, *reference);
    EXPECT_EQ(reference->m_PositionValues[0], (float4{0, -1, -2, 0}));
    EXPECT_EQ(reference->m_FloatValues[0], -4.0f);
}

TEST(ClipValues, ChainsAndPosesMoveBetweenValuesAndSkeletonPoses)
{
    gaitrix::memory::ChainedAllocator chain(1 << 16);
    gaitrix::AvatarConstant* rig = BuildGenericRig(chain, 8);
    const gaitrix::Skeleton& skeleton = *rig->m_RootMotionSkeleton;
    gaitrix::ValueArrayConstant* constant = MakeValueConstant(
        chain, {gaitrix::kPositionType, gaitrix::kPositionType, gaitrix::kQuaternionType, gaitrix::kScaleType});
    gaitrix::ValueArray* values = gaitrix::CreateValueArray(constant, chain);
    values->m_PositionValues[0] = {1, 2, 3, 0};
    values->m_PositionValues[1] = {4, 5, 6, 0};
    values->m_QuaternionValues[0] = {0, 1, 0, 0};
    values->m_ScaleValues[0] = {2, 2, 2, 1};
    // Nodes that keep the default indices, such as node 3, take their transform from the default
    // pose when the chain is read.
    std::vector<gaitrix::NodeValueIndices> indices(kRigNodeCount);
    // The three indices are position, quaternion and scale, with -1 for a part that is not
    // animated.
    indices[7] = {0, 0, -1}; // node 7: position and rotation animated
    indices[8] = {1, -1, 0}; // node 8: position and scale
    const int32_t* map = rig->m_RootMotionSkeletonIndexArray.Get();
    gaitrix::SkeletonPose* pose = gaitrix::CreateSkeletonPose(skeleton, chain);

    // This call must come first, while the pose is still untouched; after the next one node 8
    // would no longer be the identity.
    gaitrix::ReadChainFromValues(skeleton, *rig->m_AvatarSkeletonPose, *values, indices.data(), map, *pose, 8, 8);
    EXPECT_EQ(pose->m_X[8], gaitrix::math::xform{}); // node = stop: nothing
    gaitrix::ReadChainFromValues(skeleton, *rig->m_AvatarSkeletonPose, *values, indices.data(), map, *pose, 8, 0);
    EXPECT_EQ(pose->m_X[0], gaitrix::math::xform{}); // the stop node itself is not read
    EXPECT_EQ(pose->m_X[3], rig->m_AvatarSkeletonPose->m_X[3]);
    EXPECT_EQ(pose->m_X[7].t, (float4{1, 2, 3, 0}));
    EXPECT_EQ(pose->m_X[7].q, (float4{0, 1, 0, 0}));
    // Node 7 has no scale index, so its scale comes from the default pose while its position and
    // rotation come from the values.
    EXPECT_EQ(pose->m_X[7].s, rig->m_AvatarSkeletonPose->m_X[7].s);
    EXPECT_EQ(pose->m_X[8].t, (float4{4, 5, 6, 0}));
    EXPECT_EQ(pose->m_X[8].s, (float4{2, 2, 2, 1}));
    EXPECT_EQ(pose->m_X[9], gaitrix::math::xform{}); // off the chain

    pose->m_X[7].t = {-1, -1, -1, 0};
    pose->m_X[8].s = {3, 3, 3, 1};
    gaitrix::WriteChainToValues(skeleton, *pose, indices.data(), map, *values, 8, 0);
    EXPECT_EQ(values->m_PositionValues[0], (float4{-1, -1, -1, 0}));
    EXPECT_EQ(values->m_ScaleValues[0], (float4{3, 3, 3, 1}));
    // Changed after the chain was written, so the new position can reach the values only through
    // the whole-pose write, which takes no map and no chain ends.
    pose->m_X[8].t = {8, 8, 8, 0};
    gaitrix::WritePoseToValues(skeleton, *pose, indices.data(), *values);
    EXPECT_EQ(values->m_PositionValues[1], (float4{8, 8, 8, 0}));
}
