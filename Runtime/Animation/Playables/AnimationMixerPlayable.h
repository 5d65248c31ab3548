// AnimationMixerPlayable: blends its inputs by their weights. A single input of weight 1 is evaluated
// straight into the output; inputs of weight 0 are not evaluated.
#pragma once

#include "Runtime/Animation/Playables/AnimationPlayable.h"

class AnimationMixerPlayable : public AnimationPlayable
{
public:
    void Evaluate(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input,
                  AnimationOutput& output) override;
};
