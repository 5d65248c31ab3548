#include "Runtime/Animation/Playables/AnimationMixerPlayable.h"

#include <vector>

#include "Runtime/Animation/Gaitrix/Blending/ValueArrayBlending.h"
#include "Runtime/Core/Allocator/MemoryLabel.h"

void AnimationMixerPlayable::Evaluate(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input,
                                      AnimationOutput& output)
{
    struct Weighted
    {
        AnimationPlayable* node;
        float weight;
    };
    std::vector<Weighted> inputs;
    for (int32_t i = 0; i < GetInputCount(); ++i)
    {
        AnimationPlayable* node = GetAnimationInput(i);
        const float weight = GetInputWeight(i);
        if (node != nullptr && weight > 0.0f)
            inputs.push_back(Weighted{node, weight});
    }
    if (inputs.size() == 1 && inputs[0].weight == 1.0f)
    {
        inputs[0].node->Evaluate(constant, input, output);
        return;
    }
    if (inputs.empty())
    {
        ResetAnimationOutput(output);
        return;
    }

    // The temporaries live for this evaluation only.
    gaitrix::memory::GaitrixAllocator temporary(kMemTempAlloc);
    AnimationOutput scratch = CreateAnimationOutput(constant.values, temporary);
    gaitrix::ValueWeightArray* weights = gaitrix::CreateValueWeightArray(constant.values, temporary);
    if (scratch.values == nullptr || weights == nullptr)
    {
        DestroyAnimationOutput(scratch, temporary);
        gaitrix::DestroyValueWeightArray(weights, temporary);
        ResetAnimationOutput(output);
        return;
    }
    ResetAnimationOutput(output);
    for (const Weighted& weighted : inputs)
    {
        ResetAnimationOutput(scratch);
        weighted.node->Evaluate(constant, input, scratch);
        gaitrix::AccumulateWeighted(*output.values, *weights, *output.written, *scratch.values, *scratch.written,
                                    weighted.weight);
    }
    gaitrix::FinishWeighted(*output.values, *output.written, *weights, constant.defaults);
    DestroyAnimationOutput(scratch, temporary);
    gaitrix::DestroyValueWeightArray(weights, temporary);
}
