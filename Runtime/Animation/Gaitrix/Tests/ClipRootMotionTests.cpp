// Root motion of a generic clip: steps across the loop forwards, backwards and over several cycles, clamped
// clips, the yaw projection, the baked loop components, and the velocity conversions.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Animation/Gaitrix/CurveSlots/MuscleCurveSlots.h"
#include "Runtime/Animation/Gaitrix/Motion/ClipRootMotion.h"
#include "Runtime/Animation/Gaitrix/Tests/ClipFixture.h"

using namespace GaitrixClipTests;
using gaitrix::math::float4;

namespace
{
/// One second long; Root moves from 0 to 0.5 up and from 0 to 1 forward, and turns 45 degrees about x.
struct RootClip
{
    // Owns the records behind `muscle`, while `heap` serves the curve cache. Both are declared
    // before the pointers and outlive the destructor's body, which still needs the heap.
    gaitrix::memory::ChainedAllocator chain{8192};
    gaitrix::memory::GaitrixAllocator heap{kMemTempAlloc};
    gaitrix::ClipMuscleConstant* muscle = nullptr;
    gaitrix::ClipCurveCache* cache = nullptr;

    explicit RootClip(bool loop)
    {
        muscle = NewRecord<gaitrix::ClipMuscleConstant>(chain);
        auto* clip = NewRecord<gaitrix::Clip>(chain);
        clip->m_DenseClip.m_FrameCount = 2;
        clip->m_DenseClip.m_CurveCount = 4;
        clip->m_DenseClip.m_SampleRate = 1;
        // One row of four curves per frame: height, forward, then x and w of the rotation. The
        // last pair is the sine and cosine of 22.5 degrees, half of the 45 degree turn.
        const std::vector<float> samples = {0, 0, 0, 1, 0.5f, 1, 0.3826834f, 0.9238795f};
        NewArray(chain, clip->m_DenseClip.m_SampleCount, clip->m_DenseClip.m_SampleArray, samples);
        muscle->m_Clip.Set(clip);
        // Maps root slots to curves: +1 and +2 are y and z of the position, +3 and +6 are x and w
        // of the rotation. The slots between keep -1, so those components have no curve. The clip
        // has no streamed curves, so its dense curves start at index 0.
        muscle->m_IndexArray[gaitrix::kRootSlot + 1] = 0;
        muscle->m_IndexArray[gaitrix::kRootSlot + 2] = 1;
        muscle->m_IndexArray[gaitrix::kRootSlot + 3] = 2;
        muscle->m_IndexArray[gaitrix::kRootSlot + 6] = 3;
        // One pair per curve, in curve order, holding its values at the start and the end of the
        // clip. They have to agree with the first and last sample rows.
        NewArray(chain, muscle->m_ValueArrayDeltaCount, muscle->m_ValueArrayDelta,
                 std::vector<gaitrix::ValueDelta>{{0, 0.5f}, {0, 1}, {0, 0.3826834f}, {1, 0.9238795f}});
        muscle->m_StartTime = 0;
        muscle->m_StopTime = 1;
        muscle->m_LoopTime = loop;
        muscle->m_KeepOriginalPositionY = false;
        // Sized for the four dense curves, so it comes after the clip's counts are set.
        cache = gaitrix::CreateClipCurveCache(*clip, 4, heap);
    }
    ~RootClip() { gaitrix::DestroyClipCurveCache(cache, heap); }

    // Evaluates one step with a fresh result, but the cache is shared by successive steps on the
    // same clip.
    gaitrix::ClipMotionResult Step(float from, float to, float speed = 1)
    {
        gaitrix::ClipEvaluationInput input;
        input.previousTime = from;
        input.time = to;
        input.speed = speed;
        gaitrix::ClipMotionResult result;
        gaitrix::EvaluateClipRootMotion(*muscle, input, result, *cache);
        return result;
    }
};
} // namespace

TEST(ClipRootMotion, StepsFollowTheClipAcrossLoopsAndDirections)
{
    const struct
    {
        const char* name;
        bool loop;
        float from, to, speed;
        float forward; ///< distance moved along z
    } cases[] = {
        {"within a cycle", true, 0.2f, 0.5f, 1, 0.3f},
        {"across the loop", true, 0.9f, 1.1f, 1, 0.2f},
        {"reversed across the loop", true, 0.9f, 1.1f, -1, -0.2f},
        {"over two wraps, as the continuous motion", true, 0.9f, 2.1f, 1, 1.2f},
        {"over three wraps", true, 0.9f, 3.1f, 1, 2.2f},
        {"clamped past the end", false, 0.8f, 1.5f, 1, 0.2f},
    };
    for (const auto& c : cases)
    {
        // A new clip for each case, so no cached curve state carries over from the one before.
        RootClip clip(c.loop);
        const gaitrix::ClipMotionResult result = clip.Step(c.from, c.to, c.speed);
        // The sign of the speed must not reach the delta time: the reversed case still lasts 0.2
        // seconds and only its motion is negative.
        const float dt = (c.to - c.from) / std::fabs(c.speed);
        EXPECT_NEAR(result.deltaTime, dt, 1e-5f) << c.name;
        // Across the loop, 0.9 to 1.1 is 0.1 up to the end and 0.1 from the start. Subtracting the
        // two wrapped positions would give -0.8 instead. The clamped case covers 0.2 in 0.7
        // seconds, since the root stops at the end of the clip.
        EXPECT_NEAR(gaitrix::DeltaPositionFromVelocity(result).z, c.forward, 1e-4f) << c.name;
        EXPECT_NEAR(result.angularVelocity.x, 0.0f, 1e-6f) << c.name << ": a turn about x gives no angular velocity";
        EXPECT_EQ(result.angularVelocity.z, 0.0f) << c.name;
    }
}

TEST(ClipRootMotion, StillStepsBakedComponentsAndMissingCurves)
{
    {
        RootClip clip(false);
        // Both times are equal, so there is no duration to divide by; the velocities must come out
        // as zero and not as NaN.
        const gaitrix::ClipMotionResult result = clip.Step(0.5f, 0.5f);
        EXPECT_EQ(result.deltaTime, 0.0f);
        EXPECT_EQ(result.velocity, float4{});
        EXPECT_EQ(result.angularVelocity, float4{});
    }
    {
        RootClip clip(true);
        // Shows that there is vertical motion first, so the zero below can only come from the
        // flag.
        EXPECT_GT(clip.Step(0.2f, 0.4f).velocity.y, 0.1f) << "the clip rises";
        clip.muscle->m_LoopBlendPositionY = true;
        const gaitrix::ClipMotionResult baked = clip.Step(0.2f, 0.4f);
        EXPECT_EQ(baked.velocity.y, 0.0f);
        EXPECT_EQ(baked.currentX.t.y, baked.startX.t.y);
        // Baking the height leaves the forward motion of 1 per second alone.
        EXPECT_GT(baked.velocity.z, 0.9f);
    }
    {
        RootClip clip(true);
        // Without a single mapped slot the clip has no root curves to evaluate.
        for (int& index : clip.muscle->m_IndexArray)
            index = -1;
        gaitrix::ClipEvaluationInput input;
        input.previousTime = 0.1f;
        input.time = 0.2f;
        gaitrix::ClipMotionResult result;
        // Step would hide this behavior behind its fresh result, so the call is made directly on
        // one holding odd values. The delta time must survive while the velocity is reset.
        result.deltaTime = 7;
        result.velocity = {1, 1, 1, 0};
        gaitrix::EvaluateClipRootMotion(*clip.muscle, input, result, *clip.cache);
        EXPECT_EQ(result.deltaTime, 7.0f) << "left untouched";
        EXPECT_EQ(result.velocity, float4{});
    }
}

TEST(ClipRootMotion, VelocitiesAndDeltasConvert)
{
    gaitrix::ClipMotionResult result;
    result.deltaTime = 0;
    // The rotation is a real 45 degree turn, so the zero result comes from the delta time alone.
    gaitrix::SetAngularVelocityFromDelta(result, {0, 0.3826834f, 0, 0.9238795f});
    EXPECT_EQ(result.angularVelocity, float4{}) << "delta time 0";
    result.deltaTime = 0.5f;
    gaitrix::SetAngularVelocityFromDelta(result, {0, 0, 0, 1});
    EXPECT_EQ(result.angularVelocity, float4{}) << "identity";
    EXPECT_EQ(gaitrix::DeltaXFromVelocities(result).q, (float4{0, 0, 0, 1}));

    // Over half a second a move of 1 becomes a velocity of 2, and 0.7853982 radians become about
    // 1.5708 per second.
    gaitrix::SetVelocitiesFromDeltaX(result, {{1, 0, -2, 0}, {0, 0.3826834f, 0, 0.9238795f}, {1, 1, 1, 1}});
    EXPECT_FLOAT_EQ(result.velocity.x, 2.0f);
    EXPECT_NEAR(result.angularVelocity.y, 0.7853982f / 0.5f, 5e-3f) << "45 degrees in half a second, by the fast arcsine";
    const gaitrix::math::xform back = gaitrix::DeltaXFromVelocities(result);
    EXPECT_NEAR(back.t.z, -2.0f, 1e-5f);
    // The rotation has a wider tolerance than the position because it went through the approximate
    // arcsine.
    EXPECT_NEAR(back.q.y, 0.3826834f, 2e-3f);
    EXPECT_NEAR(back.q.w, 0.9238795f, 2e-3f);

    // A unit move along z without rotation, so z directly counts how many steps were composed.
    const gaitrix::math::xform step{{0, 0, 1, 0}, {0, 0, 0, 1}, {1, 1, 1, 1}};
    EXPECT_EQ(gaitrix::XFormRepeat(step, 0), gaitrix::math::xform{});
    EXPECT_EQ(gaitrix::XFormRepeat(step, 1).t.z, 1.0f);
    EXPECT_EQ(gaitrix::XFormRepeat(step, 3).t.z, 4.0f) << "2^(n-1) compositions";
}
