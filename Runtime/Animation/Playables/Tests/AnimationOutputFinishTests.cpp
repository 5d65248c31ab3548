// Finishing an evaluation's output: with root motion (or a humanoid) the motion takes the pass's delta and its
// accumulated steps become velocities, unless they were blended as velocities; a zero delta gives none.
#include <gtest/gtest.h>

#include "Runtime/Animation/Playables/AnimationEvaluation.h"

TEST(AnimationOutputFinish, TheMotionsStepsBecomeVelocitiesUnlessBlendedLinearly)
{
    const struct
    {
        const char* name;
        bool rootMotion, humanoid, linear;
        float delta;
        float deltaTime; ///< stored
        Vector3f velocity, angularVelocity;
    } cases[] = {
        {"root motion: divided by the delta", true, false, false, 0.5f, 0.5f, {4, 0, -2}, {0, 6, 0}},
        {"a humanoid: the same", false, true, false, 0.5f, 0.5f, {4, 0, -2}, {0, 6, 0}},
        {"blended linearly: already velocities", true, false, true, 0.5f, 0.5f, {2, 0, -1}, {0, 3, 0}},
        {"a zero delta: no velocities", true, false, false, 0.0f, 0.0f, {}, {}},
        {"neither: left as accumulated", false, false, false, 0.5f, 0.0f, {2, 0, -1}, {0, 3, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        AnimationEvaluationConstant constant;
        constant.hasRootMotion = c.rootMotion;
        constant.isHumanoid = c.humanoid;
        AnimationEvaluationInput input;
        input.deltaTime = c.delta;
        input.linearVelocityBlending = c.linear;
        AnimationOutput output;
        output.rootMotion.deltaPosition = Vector3f{1, 0, 0};
        output.rootMotion.velocity = Vector3f{2, 0, -1};
        output.rootMotion.angularVelocity = Vector3f{0, 3, 0};
        FinishAnimationOutput(constant, input, output);
        EXPECT_EQ(output.rootMotion.deltaTime, c.deltaTime);
        EXPECT_TRUE(output.rootMotion.velocity == c.velocity);
        EXPECT_TRUE(output.rootMotion.angularVelocity == c.angularVelocity);
        EXPECT_TRUE(output.rootMotion.deltaPosition == (Vector3f{1, 0, 0})) << "the step itself stays";

        ResetAnimationOutput(output);
        EXPECT_TRUE(output.rootMotion.velocity == Vector3f() && output.rootMotion.deltaTime == 0.0f)
            << "a reset clears the motion";
    }
}
