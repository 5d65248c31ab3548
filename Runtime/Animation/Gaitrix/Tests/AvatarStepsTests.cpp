/*
 * Runs the avatar steps on a generic rig and on a humanoid and checks where the root ends up.
 * AvatarRecordSet builds the records once, and RunSteps passes them through the steps, which share
 * state through the memory, output and workspace. GiveMotion fills the motion result that the
 * accumulation reads, and the tests derive the expected root from the same motion.
 * IntegrateRootMotion is tested apart, on a table of roots and steps.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Animation/Gaitrix/Avatar/AvatarSteps.h"
#include "Runtime/Animation/Gaitrix/Tests/AvatarFixture.h"
#include "Runtime/Core/Tests/AsyncReadTestSupport.h"

using namespace GaitrixAvatarTests;

namespace
{
struct AvatarRecordSet
{
    CountingAllocator heap;
    gaitrix::memory::ChainedAllocator chain{1 << 16};
    gaitrix::AvatarConstant* constant;
    gaitrix::AvatarInput* input;
    gaitrix::AvatarMemory* memory;
    gaitrix::AvatarOutput* output;
    gaitrix::AvatarWorkspace* workspace;

    // The chain has to be declared before `constant`: members are initialized in the order of
    // declaration, and the rig is allocated from it. A humanoid gets its nodes and scale before
    // the creators are given the constant.
    explicit AvatarRecordSet(bool humanoid) : constant(BuildGenericRig(chain, 4))
    {
        if (humanoid)
        {
            constant->m_Human->m_Skeleton.Set(gaitrix::CreateSkeleton(2, 0, chain));
            constant->m_Human->m_Scale = 2.0f;
        }
        input = gaitrix::CreateAvatarInput(constant, heap);
        memory = gaitrix::CreateAvatarMemory(constant, heap);
        output = gaitrix::CreateAvatarOutput(*constant, heap);
        workspace = gaitrix::CreateAvatarWorkspace(*constant, true, true, heap);
    }
    // The constant is not freed here, as it belongs to the chain, which is destroyed only after
    // this body has run.
    ~AvatarRecordSet()
    {
        gaitrix::DestroyAvatarInput(input, heap);
        gaitrix::DestroyAvatarWorkspace(workspace, heap);
        gaitrix::DestroyAvatarMemory(memory, heap);
        gaitrix::DestroyAvatarOutput(output, heap);
        EXPECT_EQ(heap.Live(), 0u);
    }

    // The records keep their content between calls, so repeated calls play successive frames of
    // the same motion.
    void RunSteps()
    {
        gaitrix::UpdateAvatarPivot(*constant, *input, *memory, *output, *workspace);
        gaitrix::AccumulateAvatarMotion(*constant, *input, *workspace, *memory, *output);
        gaitrix::RetargetAvatarPose(*constant, *input, *workspace, *memory, *output, false);
        gaitrix::SolveAvatarIK(*constant, *input, *workspace, *memory, *output, true);
        gaitrix::WriteAvatarSkeleton(*constant, *input, *workspace, *memory, *output);
    }
};

/// A step of 0.5 s at (2, 0, 1) per second turning a quarter turn per second about y.
void GiveMotion(gaitrix::ClipMotionResult& result)
{
    // Over the step this makes a move of (1, 0, 0.5) and a turn of pi / 4 about y. The foot values
    // are there so that a pivot update would have something to act on.
    result.deltaTime = 0.5f;
    result.velocity = {2, 0, 1, 0};
    result.angularVelocity = {0, 3.14159265f / 2, 0, 0};
    result.footPivotFactor = 1;
    result.leftFootSpeed = 3;
}
} // namespace

TEST(AvatarSteps, AGenericRigMovesByTheUnscaledMotionAndTheHumanoidStepsLeaveItAlone)
{
    AvatarRecordSet rig(false);
    ASSERT_NE(rig.workspace->motionResult, nullptr);
    GiveMotion(*rig.workspace->motionResult);
    rig.memory->m_AvatarX.t = {10, 0, 0, 0};
    rig.memory->m_AvatarX.s = {3, 3, 3, 1};
    // Computed before the steps run, because they overwrite m_AvatarX.
    const gaitrix::math::xform delta = gaitrix::DeltaXFromVelocities(*rig.workspace->motionResult);
    const gaitrix::math::xform expected = gaitrix::math::XformMul(rig.memory->m_AvatarX, delta);
    LogCapture log;
    rig.RunSteps();
    EXPECT_EQ(rig.memory->m_AvatarX, expected);
    // The step's 1 along x is stretched by the root's own scale of 3, which takes x from 10 to 13.
    EXPECT_NEAR(rig.memory->m_AvatarX.t.x, 10 + 3 * 1.0f, 1e-5f);
    // A quaternion holds the sine of half the angle, and half of pi / 4 is pi / 8.
    EXPECT_NEAR(rig.memory->m_AvatarX.q.y, std::sin(3.14159265f / 8), 1e-3f);
    // Still the value of a new memory, although the motion sets footPivotFactor to 1.
    EXPECT_EQ(rig.memory->m_PivotWeight, 0.5f);
    EXPECT_EQ(rig.memory->m_Pivot, gaitrix::math::float4{});
    EXPECT_EQ(rig.output->avatarX, gaitrix::math::xform{});
    EXPECT_EQ(rig.workspace->motionResult->velocity, (gaitrix::math::float4{2, 0, 1, 0}));
    EXPECT_EQ(rig.memory->m_LeftFootX, gaitrix::math::xform{});
    EXPECT_TRUE(log.Take().empty());
}

TEST(AvatarSteps, AHumanoidAccumulatesScaledMotionAndIsReportedOncePerAnimator)
{
    AvatarRecordSet humanoid(true);
    AvatarRecordSet other(true);
    GiveMotion(*humanoid.workspace->motionResult);
    LogCapture log;
    for (int frame = 0; frame < 3; ++frame)
    {
        humanoid.RunSteps();
        other.RunSteps();
    }
    // Only the translation takes the human's scale of 2: (1, 0, 0.5) becomes (2, 0, 1), while the
    // turn per frame stays pi / 4.
    const gaitrix::math::xform step = [] {
        gaitrix::ClipMotionResult result;
        GiveMotion(result);
        gaitrix::math::xform d = gaitrix::DeltaXFromVelocities(result);
        d.t = d.t * 2.0f;
        return d;
    }();
    // Each move is turned by the rotation gathered so far, so the frames are composed one by one
    // and not multiplied by 3.
    gaitrix::math::xform expected;
    for (int frame = 0; frame < 3; ++frame)
        expected = gaitrix::math::XformMul(expected, step);
    EXPECT_EQ(humanoid.memory->m_AvatarX, expected);
    // Two animators ran three frames each: 6 would mean a report per frame, 1 a report shared by
    // both.
    EXPECT_EQ(log.Count(gaitrix::kHumanoidNotSupportedMessage), 2u);
}

TEST(AvatarSteps, IntegratingRootMotionTurnsTheScaledStepByTheRootAndComposesTheRotations)
{
    AvatarRecordSet generic(false);
    AvatarRecordSet humanoid(true);
    // Sine and cosine of 45 degrees, the half angle of a quarter turn. The unnormalized version
    // below is the same rotation at length 2.
    const float h = std::sqrt(0.5f);
    const gaitrix::math::float4 quarterZ{0, 0, h, h};
    const gaitrix::math::float4 unnormalizedQuarterZ{0, 0, 2 * h, 2 * h};
    // Each root starts at (10, 2, 3) and takes a step of 1 along x. A root scale of 2 gives 10 + 2
    // = 12, and so does the human's scale of 2. The y scale of 3 meets a step of 0 and changes
    // nothing.
    const struct
    {
        const char* name;
        const gaitrix::AvatarConstant* constant;
        gaitrix::math::float4 rootQ, rootS, deltaQ;
        gaitrix::math::float4 position, rotation;
    } cases[] = {
        {"no constant, identity root", nullptr, {0, 0, 0, 1}, {1, 1, 1, 1}, {0, 0, 0, 1}, {11, 2, 3, 0}, {0, 0, 0, 1}},
        {"a generic rig scaled by 2 and 3 on x and y", generic.constant, {0, 0, 0, 1}, {2, 3, 1, 1}, {0, 0, 0, 1},
         {12, 2, 3, 0}, {0, 0, 0, 1}},
        {"a quarter turn about z takes x to y", generic.constant, quarterZ, {1, 1, 1, 1}, {0, 0, 0, 1}, {10, 3, 3, 0},
         quarterZ},
        {"a humanoid's step is twice its length", humanoid.constant, {0, 0, 0, 1}, {1, 1, 1, 1}, {0, 0, 0, 1},
         {12, 2, 3, 0}, {0, 0, 0, 1}},
        {"the step's rotation composes and the result is normalized", generic.constant, {0, 0, 0, 1}, {1, 1, 1, 1},
         unnormalizedQuarterZ, {11, 2, 3, 0}, quarterZ},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        gaitrix::math::xform root;
        root.t = {10, 2, 3, 0};
        root.q = c.rootQ;
        root.s = c.rootS;
        gaitrix::math::xform delta;
        delta.t = {1, 0, 0, 0};
        delta.q = c.deltaQ;
        delta.s = {1, 1, 1, 1};
        gaitrix::IntegrateRootMotion(c.constant, delta, root);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR((&root.t.x)[i], (&c.position.x)[i], 1e-5f) << i;
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR((&root.q.x)[i], (&c.rotation.x)[i], 1e-5f) << i;
        EXPECT_EQ(root.s, c.rootS) << "a unit step keeps the scale";
    }
}
