// Finishing an evaluation's output: with root motion (or a humanoid) the motion takes the pass's delta and the
// clips' blended steps become velocities, unless they were blended as velocities; the step's translation and
// rotation follow from the velocities; a zero delta gives none.
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Animation/Playables/AnimationEvaluation.h"

TEST(AnimationOutputFinish, TheBlendedStepsBecomeVelocitiesUnlessBlendedLinearly)
{
    const struct
    {
        const char* name;
        bool rootMotion, humanoid, linear;
        float delta;
        float deltaTime; ///< stored
        Vector3f velocity, angularVelocity, step;
        float turn; ///< radians about y of the step
    } cases[] = {
        {"root motion: divided by the delta", true, false, false, 0.5f, 0.5f, {4, 0, -2}, {0, 0.6f, 0}, {2, 0, -1}, 0.3f},
        {"a humanoid: the same", false, true, false, 0.5f, 0.5f, {4, 0, -2}, {0, 0.6f, 0}, {2, 0, -1}, 0.3f},
        {"blended linearly: already velocities", true, false, true, 0.5f, 0.5f, {2, 0, -1}, {0, 0.3f, 0}, {1, 0, -0.5f},
         0.15f},
        {"a zero delta: no velocities", true, false, false, 0.0f, 0.0f, {}, {}, {}, 0.0f},
        {"neither: nothing is read out", false, false, false, 0.5f, 0.0f, {}, {}, {}, 0.0f},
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
        ResetAnimationOutput(output);
        output.rootMotion.blend.velocity = gaitrix::math::float4{2, 0, -1, 0};
        output.rootMotion.blend.angularVelocity = gaitrix::math::float4{0, 0.3f, 0, 0};
        output.rootMotion.blend.verticalWeight = 0.25f;
        FinishAnimationOutput(constant, input, output);
        const AnimationRootMotion& motion = output.rootMotion;
        EXPECT_EQ(motion.deltaTime, c.deltaTime);
        EXPECT_TRUE(motion.velocity == c.velocity);
        EXPECT_TRUE(motion.angularVelocity == c.angularVelocity);
        EXPECT_NEAR(motion.deltaPosition.x, c.step.x, 1e-6f);
        EXPECT_NEAR(motion.deltaPosition.z, c.step.z, 1e-6f);
        EXPECT_NEAR(motion.deltaRotation.y, std::sin(c.turn / 2), 1e-3f);
        EXPECT_NEAR(motion.deltaRotation.w, std::cos(c.turn / 2), 1e-3f);
        EXPECT_EQ(motion.gravityWeight, c.rootMotion || c.humanoid ? 0.25f : 0.0f);

        ResetAnimationOutput(output);
        EXPECT_TRUE(output.rootMotion.velocity == Vector3f() && output.rootMotion.deltaTime == 0.0f &&
                    output.rootMotion.blend.velocity.x == 0.0f)
            << "a reset clears the motion";
    }
}
