// WeightedMix: the blend a mixer makes of its inputs by their weights, over any list of inputs. The weighted
// inputs are counted first: a single one of weight 1 is evaluated straight into the output, none leaves it
// reset; otherwise each weighted input is evaluated into a scratch kept from one blend to the next and
// accumulated, its root motion summed by weight and completed by the weight sum.
#pragma once

#include <cstdint>

#include "Runtime/Animation/Gaitrix/Blending/ValueArrayBlending.h"
#include "Runtime/Animation/Gaitrix/Controller/ControllerConstant.h"
#include "Runtime/Animation/Gaitrix/Motion/ClipRootMotion.h"
#include "Runtime/Animation/Playables/AnimationEvaluation.h"
#include "Runtime/Core/Blobs/BlobAllocator.h"

/// The blend's scratch output and value weights, made for one value layout.
struct WeightedMixScratch
{
    AnimationOutput output;
    gaitrix::ValueWeightArray* weights = nullptr;
    const gaitrix::ValueArrayConstant* layout = nullptr;
    uint32_t layoutCount = 0;

    /// Ready for `constant`'s layout (the weights cleared), made again when the layout changed; false when
    /// memory runs out.
    bool Prepare(const AnimationEvaluationConstant& constant, gaitrix::memory::Allocator& allocator);
    void Free(gaitrix::memory::Allocator& allocator);
};

/// Blends `inputs` into `output`. `Inputs` gives `Count()`, `Present(i)`, `Weight(i)` and
/// `Evaluate(i, constant, input, output)`.
template <class Inputs>
void MixWeighted(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input,
                 AnimationOutput& output, WeightedMixScratch& scratch, gaitrix::memory::Allocator& allocator,
                 const Inputs& inputs)
{
    const int32_t count = inputs.Count();
    int32_t weightedCount = 0, firstWeighted = -1;
    for (int32_t i = 0; i < count; ++i)
        if (inputs.Present(i) && inputs.Weight(i) > 0.0f)
        {
            if (weightedCount++ == 0)
                firstWeighted = i;
        }
    if (weightedCount == 1 && inputs.Weight(firstWeighted) == 1.0f)
    {
        inputs.Evaluate(firstWeighted, constant, input, output);
        return;
    }
    if (weightedCount == 0)
    {
        ResetAnimationOutput(output);
        return;
    }

    ResetAnimationOutput(output);
    if (!scratch.Prepare(constant, allocator))
        return;
    static const gaitrix::HumanPoseMask kNoMask{};
    const bool motion = constant.hasRootMotion;
    if (motion)
        gaitrix::ClipMotionResult::Clear(output.rootMotion.blend);
    float weightSum = 0.0f;
    for (int32_t i = firstWeighted; i < count; ++i)
    {
        const float weight = inputs.Weight(i);
        if (!inputs.Present(i) || !(weight > 0.0f))
            continue;
        ResetAnimationOutput(scratch.output);
        inputs.Evaluate(i, constant, input, scratch.output);
        gaitrix::AccumulateWeighted(*output.values, *scratch.weights, *output.written, *scratch.output.values,
                                    *scratch.output.written, weight);
        if (motion)
            gaitrix::ClipMotionResult::AddWeighted(output.rootMotion.blend, scratch.output.rootMotion.blend, true,
                                                   false, kNoMask, weight);
        weightSum += weight;
    }
    gaitrix::FinishWeighted(*output.values, *output.written, *scratch.weights, constant.defaults);
    if (motion)
        gaitrix::ClipMotionResult::Normalize(output.rootMotion.blend, true, false, kNoMask, weightSum);
}
