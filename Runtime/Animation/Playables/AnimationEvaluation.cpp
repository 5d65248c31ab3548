#include "Runtime/Animation/Playables/AnimationEvaluation.h"

#include "Runtime/Animation/Gaitrix/Blending/ValueArrayBlending.h"

AnimationOutput CreateAnimationOutput(const gaitrix::ValueArrayConstant* constant, gaitrix::memory::Allocator& allocator)
{
    AnimationOutput output;
    output.values = gaitrix::CreateValueArray(constant, allocator);
    output.written = gaitrix::CreateValueArrayMask(constant, allocator);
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

void ResetAnimationOutput(AnimationOutput& output)
{
    if (output.written != nullptr)
        gaitrix::ClearValueArrayMask(*output.written);
    output.rootMotion = AnimationRootMotion{};
}

void FinishAnimationOutput(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input,
                           AnimationOutput& output)
{
    if (!constant.hasRootMotion && !constant.isHumanoid)
        return;
    AnimationRootMotion& motion = output.rootMotion;
    motion.deltaTime = input.deltaTime;
    if (input.linearVelocityBlending)
        return;
    if (input.deltaTime != 0.0f)
    {
        motion.velocity = motion.velocity / input.deltaTime;
        motion.angularVelocity = motion.angularVelocity / input.deltaTime;
    }
    else
    {
        motion.velocity = Vector3f();
        motion.angularVelocity = Vector3f();
    }
}

void DefaultAnimationOutput(const AnimationEvaluationConstant& constant, AnimationOutput& output)
{
    if (output.values != nullptr && constant.defaults != nullptr)
        gaitrix::CopyValueArray(*constant.defaults, *output.values);
    if (output.written != nullptr)
        gaitrix::SetValueArrayMask(*output.written, true);
}
