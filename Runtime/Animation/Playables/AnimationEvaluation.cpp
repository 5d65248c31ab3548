/*
 * Creates, resets and finishes the value buffers and root motion that animation nodes write. Nodes
 * gather their motion in the blend part of the root motion, and FinishAnimationOutput turns that
 * into the final step once blending is over. Buffers go back to the allocator that made them.
 */
#include "Runtime/Animation/Playables/AnimationEvaluation.h"

#include "Runtime/Animation/Gaitrix/Blending/ValueArrayBlending.h"

AnimationOutput CreateAnimationOutput(const gaitrix::ValueArrayConstant* constant, gaitrix::memory::Allocator& allocator)
{
    AnimationOutput output;
    output.values = gaitrix::CreateValueArray(constant, allocator);
    output.written = gaitrix::CreateValueArrayMask(constant, allocator);
    // All or nothing: one failed allocation releases the other, so a caller need only test values
    // for null.
    if (output.values == nullptr || output.written == nullptr)
        DestroyAnimationOutput(output, allocator);
    return output;
}

void DestroyAnimationOutput(AnimationOutput& output, gaitrix::memory::Allocator& allocator)
{
    gaitrix::DestroyValueArray(output.values, allocator);
    gaitrix::DestroyValueArrayMask(output.written, allocator);
    output.values = nullptr;
    output.written = nullptr;
}

void ResetAnimationRootMotion(AnimationRootMotion& motion)
{
    gaitrix::ClipMotionResult::Reset(motion.blend);
    motion.deltaTime = 0.0f;
    motion.deltaPosition = Vector3f();
    motion.deltaRotation = Quaternionf();
    motion.velocity = Vector3f();
    motion.angularVelocity = Vector3f();
    motion.gravityWeight = 0.0f;
}

void ResetAnimationOutput(AnimationOutput& output)
{
    // Only the flags are cleared. The values keep their old contents, so readers must go by the
    // mask.
    if (output.written != nullptr)
        gaitrix::ClearValueArrayMask(*output.written);
    ResetAnimationRootMotion(output.rootMotion);
}

void FinishAnimationOutput(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input,
                           AnimationOutput& output)
{
    if (!constant.hasRootMotion && !constant.isHumanoid)
        return;
    AnimationRootMotion& motion = output.rootMotion;
    gaitrix::ClipMotionResult& blend = motion.blend;
    motion.deltaTime = input.deltaTime;
    blend.deltaTime = input.deltaTime;
    // Scales the blend in place, so it must run once per evaluation: a step of 0.1 over a delta of
    // 0.05 becomes a velocity of 2, and a second run would make it 40.
    if (!input.linearVelocityBlending)
    {
        // The clips left their steps: over the pass's delta they are velocities.
        const float inverse = input.deltaTime != 0.0f ? 1.0f / input.deltaTime : 0.0f;
        blend.velocity = blend.velocity * inverse;
        blend.angularVelocity = blend.angularVelocity * inverse;
    }
    motion.velocity = Vector3f{blend.velocity.x, blend.velocity.y, blend.velocity.z};
    motion.angularVelocity = Vector3f{blend.angularVelocity.x, blend.angularVelocity.y, blend.angularVelocity.z};
    // Read from the blend, so its delta time and velocities must be final by here.
    const gaitrix::math::xform step = gaitrix::DeltaXFromVelocities(blend);
    motion.deltaPosition = Vector3f{step.t.x, step.t.y, step.t.z};
    motion.deltaRotation = Quaternionf{step.q.x, step.q.y, step.q.z, step.q.w};
    motion.gravityWeight = blend.verticalWeight;
}

// Leaves the root motion as it was; a caller that wants none resets it separately.
void DefaultAnimationOutput(const AnimationEvaluationConstant& constant, AnimationOutput& output)
{
    if (output.values != nullptr && constant.defaults != nullptr)
        gaitrix::CopyValueArray(*constant.defaults, *output.values);
    if (output.written != nullptr)
        gaitrix::SetValueArrayMask(*output.written, true);
}
