#include "Runtime/Animation/Playables/AnimationMixerPlayable.h"

#include "Runtime/Animation/Gaitrix/Blending/ValueArrayBlending.h"
#include "Runtime/Core/Allocator/MemoryLabel.h"

void AnimationMixerPlayable::Evaluate(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input,
                                      AnimationOutput& output)
{
    // The weighted inputs, counted first: the common single input of weight 1 needs no list.
    int32_t weightedCount = 0, firstWeighted = -1;
    for (int32_t i = 0; i < GetInputCount(); ++i)
        if (GetAnimationInput(i) != nullptr && GetInputWeight(i) > 0.0f)
        {
            if (weightedCount++ == 0)
                firstWeighted = i;
        }
    if (weightedCount == 1 && GetInputWeight(firstWeighted) == 1.0f)
    {
        GetAnimationInput(firstWeighted)->Evaluate(constant, input, output);
        return;
    }
    if (weightedCount == 0)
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
    for (int32_t i = firstWeighted; i < GetInputCount(); ++i)
    {
        AnimationPlayable* node = GetAnimationInput(i);
        const float weight = GetInputWeight(i);
        if (node == nullptr || !(weight > 0.0f))
            continue;
        ResetAnimationOutput(scratch);
        node->Evaluate(constant, input, scratch);
        gaitrix::AccumulateWeighted(*output.values, *weights, *output.written, *scratch.values, *scratch.written, weight);
    }
    gaitrix::FinishWeighted(*output.values, *output.written, *weights, constant.defaults);
    DestroyAnimationOutput(scratch, temporary);
    gaitrix::DestroyValueWeightArray(weights, temporary);
}
