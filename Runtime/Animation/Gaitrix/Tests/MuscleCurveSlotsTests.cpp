// Character clip curve slots: the name list and its CRC lookup, and transforms and poses read through a clip's
// slot-to-curve indices.
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Animation/Gaitrix/CurveSlots/MuscleCurveSlots.h"
#include "Runtime/Animation/Gaitrix/Tests/ClipFixture.h"
#include "Runtime/Core/Utilities/Crc32.h"

using namespace GaitrixClipTests;

namespace
{
// Hashes the characters without the terminating zero. Case counts, which is why "RootQ.W" finds
// nothing below although "RootQ.w" has a slot.
uint32_t NameCRC(const char* name)
{
    return CRC32Finish(CRC32Update(CRC32Begin(), name, std::strlen(name)));
}

/// A muscle clip whose curves are all constants, `values[i]` for curve i.
gaitrix::ClipMuscleConstant* ConstantMuscleClip(gaitrix::memory::Allocator& allocator, const std::vector<float>& values)
{
    auto* muscle = NewRecord<gaitrix::ClipMuscleConstant>(allocator);
    auto* clip = NewRecord<gaitrix::Clip>(allocator);
    // Constant curves give the same value at every time, so the sample time of 0.3 used below has
    // no influence on the results.
    NewArray(allocator, clip->m_ConstantClip.dataCount, clip->m_ConstantClip.data, values);
    muscle->m_Clip.Set(clip);
    return muscle;
}
} // namespace

TEST(MuscleCurveSlots, NamesAreFoundByTheirCRC)
{
    struct SlotCase
    {
        const char* name;
        int32_t slot;
    };
    // Several cases sit on either side of a change in naming, such as 41 and 42, 93 and 94, or 133
    // and 134, where a shifted table would show first. Unknown names give -1.
    const SlotCase cases[] = {
        {"MotionT.x", 0},          {"RootQ.w", 13},          {"LeftFootT.x", 14},
        {"RightHandQ.w", 41},      {"Spine Front-Back", 42}, {"Right Hand In-Out", 93},
        {"LeftHand.Thumb.1 Stretched", 94}, {"RightHand.Little.3 Stretched", 133},
        {"SpineTDOF.x", 134},      {"RightShoulderTDOF.z", 154}, {"Hips", -1}, {"RootQ.W", -1},
    };
    for (const SlotCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(gaitrix::FindMuscleCurveSlot(NameCRC(test.name)), test.slot);
        if (test.slot >= 0)
        {
            EXPECT_STREQ(gaitrix::MuscleClipCurveNames::GetName(test.slot), test.name);
        }
    }
    // The round trip over all slots also proves that no two slot names share a CRC: with a clash,
    // the lookup would return one slot for both and fail for the other.
    for (int32_t slot = 0; slot < gaitrix::kMuscleCurveSlotCount; ++slot)
        EXPECT_EQ(gaitrix::FindMuscleCurveSlot(NameCRC(gaitrix::MuscleClipCurveNames::GetName(slot))), slot);
}

TEST(MuscleCurveSlots, TransformsTakeDefaultsForMissingCurvesAndNormalise)
{
    gaitrix::memory::ChainedAllocator chain(4096);
    gaitrix::ClipMuscleConstant* muscle = ConstantMuscleClip(chain, {4.0f, 2.0f, 0.5f});
    muscle->m_IndexArray[gaitrix::kRootSlot + 1] = 0; // RootT.y only
    muscle->m_IndexArray[gaitrix::kMotionSlot + 6] = 1; // MotionQ.w = 2
    muscle->m_IndexArray[gaitrix::kGoalSlot + 7 * 3] = 7; // an index past every curve counts as missing
    gaitrix::memory::GaitrixAllocator heap(kMemTempAlloc);
    // Made for three curves from a heap of its own, and so destroyed through that heap at the end
    // rather than left to the chain.
    gaitrix::ClipCurveCache* cache = gaitrix::CreateClipCurveCache(*muscle->m_Clip, 3, heap);

    const gaitrix::math::xform root = gaitrix::SampleRootX(*muscle, *cache, 0.3f);
    EXPECT_EQ(root.t, (gaitrix::math::float4{0, 4, 0, 0}));
    EXPECT_EQ(root.q, (gaitrix::math::float4{0, 0, 0, 1}));
    EXPECT_EQ(root.s, (gaitrix::math::float4{1, 1, 1, 1}));
    // Only w has a curve, so the raw rotation is (0, 0, 0, 2) and normalising brings it to the
    // identity.
    EXPECT_EQ(gaitrix::SampleMotionX(*muscle, *cache, 0.3f).q, (gaitrix::math::float4{0, 0, 0, 1}));
    // Each goal spans seven slots, three for translation and four for rotation. Goal 3's first
    // slot holds index 7 with only three curves present, so the whole transform falls back to its
    // default.
    EXPECT_EQ(gaitrix::SampleGoalX(*muscle, *cache, 3, 0.3f), gaitrix::math::xform{});
    EXPECT_TRUE(gaitrix::HasRootCurves(*muscle));
    EXPECT_TRUE(gaitrix::HasMotionCurves(*muscle));

    // A single delta covers curve 0 only. RootT.y uses that curve and reads its start 1 and stop
    // -1, while MotionQ.w points at curve 1 and falls back to the identity.
    NewArray(chain, muscle->m_ValueArrayDeltaCount, muscle->m_ValueArrayDelta,
             std::vector<gaitrix::ValueDelta>{{1, -1}});
    EXPECT_EQ(gaitrix::RootStartX(*muscle).t.y, 1.0f);
    EXPECT_EQ(gaitrix::RootStopX(*muscle).t.y, -1.0f);
    EXPECT_EQ(gaitrix::MotionStartX(*muscle).q, (gaitrix::math::float4{0, 0, 0, 1})) << "its delta is missing";
    gaitrix::DestroyClipCurveCache(cache, heap);
}

TEST(MuscleCurveSlots, HumanPosesFillOnlyTheSlotFields)
{
    gaitrix::memory::ChainedAllocator chain(4096);
    gaitrix::ClipMuscleConstant* muscle = ConstantMuscleClip(chain, {});
    // The clip has no curves of its own here; the indices refer to the values array passed in by
    // the caller.
    muscle->m_IndexArray[gaitrix::kDoFSlot + 51] = 0;
    muscle->m_IndexArray[gaitrix::kRightHandSlot + 19] = 1;
    muscle->m_IndexArray[gaitrix::kTDoFSlot + 20] = 2;
    muscle->m_IndexArray[gaitrix::kGoalSlot + 7] = 3; // RightFootT.x
    const float values[] = {0.5f, 0.25f, -3.0f, 9.0f};
    gaitrix::HumanPose pose;
    // These presets tell apart what the fill overwrites and what it keeps. The goal's weight and
    // scale and the look-at weight have no slot and must survive, while muscle 0 has a slot
    // without a curve and must drop from 8 to 0.
    pose.m_GoalArray[1].m_WeightT = 0.75f;
    pose.m_GoalArray[1].m_X.s = {2, 2, 2, 2};
    pose.m_LookAtWeight = {1, 1, 1, 1};
    pose.m_DoFArray[0] = 8.0f;
    gaitrix::HumanPoseFromClipValues(*muscle, values, 4, pose);
    EXPECT_EQ(pose.m_DoFArray[51], 0.5f);
    EXPECT_EQ(pose.m_DoFArray[0], 0.0f) << "a muscle without a curve is 0";
    EXPECT_EQ(pose.m_RightHandPose.m_DoFArray[19], 0.25f);
    // Translation slots come in threes, so slot 20 = 6 * 3 + 2 is the z of entry 6.
    EXPECT_EQ(pose.m_TDoFArray[6], (gaitrix::math::float4{0, 0, -3, 0}));
    EXPECT_EQ(pose.m_GoalArray[1].m_X.t.x, 9.0f);
    EXPECT_EQ(pose.m_GoalArray[1].m_X.s, (gaitrix::math::float4{2, 2, 2, 2}));
    EXPECT_EQ(pose.m_GoalArray[1].m_WeightT, 0.75f);
    EXPECT_EQ(pose.m_LookAtWeight, (gaitrix::math::float4{1, 1, 1, 1}));

    NewArray(chain, muscle->m_ValueArrayDeltaCount, muscle->m_ValueArrayDelta,
             std::vector<gaitrix::ValueDelta>{{0.125f, 5}});
    // Reads the start values from the deltas. The pose still holds the earlier results, so the
    // finger's 0 shows that a missing delta overwrites the old 0.25.
    gaitrix::HumanPoseFromStartValues(*muscle, pose);
    EXPECT_EQ(pose.m_DoFArray[51], 0.125f);
    EXPECT_EQ(pose.m_RightHandPose.m_DoFArray[19], 0.0f) << "its delta is missing";
}
