// AnimationPosePlayable: outputs a stored pose, which it captures from the output the previous evaluation
// left when asked to.
#pragma once

#include "Runtime/Animation/Playables/AnimationPlayable.h"

class AnimationPosePlayable : public AnimationPlayable
{
public:
    explicit AnimationPosePlayable(bool captureOnNextEvaluation = false) : m_Capture(captureOnNextEvaluation) {}
    ~AnimationPosePlayable() override;

    /// Makes the stored pose once.
    void AllocateMemory(const AnimationEvaluationConstant& constant) override;
    /// Copies the stored pose into the output (nothing written without one).
    void Evaluate(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input,
                  AnimationOutput& output) override;
    /// Captures `output` when asked to, then the base behaviour.
    void PrepareEvaluation(const AnimationEvaluationConstant& constant, AnimationOutput* output) override;

    bool GetCapture() const { return m_Capture; }

protected:
    void FreeMemory() override;

private:
    AnimationOutput m_Pose;
    bool m_Capture;
};
