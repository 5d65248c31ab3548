#include "Runtime/Animation/Playables/AnimationMixerPlayable.h"

#include "Runtime/Animation/Gaitrix/Blending/ValueArrayBlending.h"
#include "Runtime/Animation/Gaitrix/Controller/ControllerConstant.h"

AnimationMixerPlayable::~AnimationMixerPlayable()
{
    FreeScratch();
}

void AnimationMixerPlayable::FreeScratch()
{
    if (m_Scratch.values != nullptr || m_Scratch.written != nullptr)
        DestroyAnimationOutput(m_Scratch, GetBufferAllocator());
    gaitrix::DestroyValueWeightArray(m_Weights, GetBufferAllocator());
    m_Weights = nullptr;
    m_ScratchLayout = nullptr;
    m_ScratchLayoutCount = 0;
}

void AnimationMixerPlayable::FreeMemory()
{
    FreeScratch();
}

void AnimationMixerPlayable::DeallocateMemory()
{
    FreeScratch();
    AnimationPlayable::DeallocateMemory();
}

bool AnimationMixerPlayable::PrepareScratch(const AnimationEvaluationConstant& constant)
{
    const uint32_t count = constant.values != nullptr ? constant.values->m_Count : 0;
    if (m_Weights != nullptr && m_ScratchLayout == constant.values && m_ScratchLayoutCount == count)
    {
        gaitrix::SetValueWeights(*m_Weights, 0.0f);
        return true;
    }
    FreeScratch();
    m_Scratch = CreateAnimationOutput(constant.values, GetBufferAllocator());
    m_Weights = gaitrix::CreateValueWeightArray(constant.values, GetBufferAllocator());
    if (m_Scratch.values == nullptr || m_Weights == nullptr)
    {
        FreeScratch();
        return false;
    }
    m_ScratchLayout = constant.values;
    m_ScratchLayoutCount = count;
    return true;
}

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

    // A cross-fade blends every frame it lasts: the scratch is kept from one blend to the next.
    ResetAnimationOutput(output);
    if (!PrepareScratch(constant))
        return;
    // The inputs' motion results are summed by weight and completed by the weight sum.
    static const gaitrix::HumanPoseMask kNoMask{};
    const bool motion = constant.hasRootMotion;
    if (motion)
        gaitrix::ClipMotionResult::Clear(output.rootMotion.blend);
    float weightSum = 0.0f;
    for (int32_t i = firstWeighted; i < GetInputCount(); ++i)
    {
        AnimationPlayable* node = GetAnimationInput(i);
        const float weight = GetInputWeight(i);
        if (node == nullptr || !(weight > 0.0f))
            continue;
        ResetAnimationOutput(m_Scratch);
        node->Evaluate(constant, input, m_Scratch);
        gaitrix::AccumulateWeighted(*output.values, *m_Weights, *output.written, *m_Scratch.values, *m_Scratch.written,
                                    weight);
        if (motion)
            gaitrix::ClipMotionResult::AddWeighted(output.rootMotion.blend, m_Scratch.rootMotion.blend, true, false,
                                                   kNoMask, weight);
        weightSum += weight;
    }
    gaitrix::FinishWeighted(*output.values, *output.written, *m_Weights, constant.defaults);
    if (motion)
        gaitrix::ClipMotionResult::Normalize(output.rootMotion.blend, true, false, kNoMask, weightSum);
}
