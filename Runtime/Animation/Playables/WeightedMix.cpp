/*
 * Keeps one scratch output and weight array from blend to blend, and rebuilds them only when the
 * layout's address or its value count differs from those recorded.
 */
#include "Runtime/Animation/Playables/WeightedMix.h"

bool WeightedMixScratch::Prepare(const AnimationEvaluationConstant& constant, gaitrix::memory::Allocator& allocator)
{
    const uint32_t count = constant.values != nullptr ? constant.values->m_Count : 0;
    if (weights != nullptr && layout == constant.values && layoutCount == count)
    {
        gaitrix::SetValueWeights(*weights, 0.0f);
        return true;
    }
    Free(allocator);
    output = CreateAnimationOutput(constant.values, allocator);
    weights = gaitrix::CreateValueWeightArray(constant.values, allocator);
    if (output.values == nullptr || weights == nullptr)
    {
        // One of the two may exist, so the partial pair is released.
        Free(allocator);
        return false;
    }
    // Recorded only after both allocations succeed, so a failed attempt can't pass the reuse test
    // above.
    layout = constant.values;
    layoutCount = count;
    return true;
}

void WeightedMixScratch::Free(gaitrix::memory::Allocator& allocator)
{
    if (output.values != nullptr || output.written != nullptr)
        DestroyAnimationOutput(output, allocator);
    gaitrix::DestroyValueWeightArray(weights, allocator);
    weights = nullptr;
    layout = nullptr;
    layoutCount = 0;
}
