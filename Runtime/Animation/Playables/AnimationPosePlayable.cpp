/*
 * Plays back a stored pose and, when a capture was asked for, takes that pose from the output of
 * the previous evaluation. PrepareEvaluation therefore has to run before the next evaluation
 * overwrites that output.
 */
#include "Runtime/Animation/Playables/AnimationPosePlayable.h"

#include "Runtime/Animation/Gaitrix/Blending/ValueArrayBlending.h"

AnimationPosePlayable::~AnimationPosePlayable()
{
    FreeMemory();
}

void AnimationPosePlayable::AllocateMemory(const AnimationEvaluationConstant& constant)
{
    // A pose already captured survives a repeated allocation of the tree.
    if (m_MemoryAllocated)
        return;
    m_Pose = CreateAnimationOutput(constant.values, GetBufferAllocator());
    m_MemoryAllocated = true;
}

void AnimationPosePlayable::FreeMemory()
{
    DestroyAnimationOutput(m_Pose, GetBufferAllocator());
}

void AnimationPosePlayable::Evaluate(const AnimationEvaluationConstant&, const AnimationEvaluationInput&,
                                     AnimationOutput& output)
{
    if (m_Pose.values == nullptr)
    {
        ResetAnimationOutput(output);
        return;
    }
    // The two copies take their arguments in opposite orders: values go from source to
    // destination, while the mask names its destination first.
    gaitrix::CopyValueArray(*m_Pose.values, *output.values);
    gaitrix::CopyValueArrayMask(*output.written, *m_Pose.written);
    // A held pose does not move the root.
    ResetAnimationRootMotion(output.rootMotion);
}

void AnimationPosePlayable::PrepareEvaluation(const AnimationEvaluationConstant& constant, AnimationOutput* output)
{
    PrepareOwnMemory(constant);
    // The request stays pending until both an output and the stored pose exist, and is then served
    // once.
    if (m_Capture && output != nullptr && output->values != nullptr && m_Pose.values != nullptr)
    {
        gaitrix::CopyValueArray(*output->values, *m_Pose.values);
        gaitrix::CopyValueArrayMask(*m_Pose.written, *output->written);
        m_Capture = false;
    }
    AnimationPlayable::PrepareEvaluation(constant, output);
}
