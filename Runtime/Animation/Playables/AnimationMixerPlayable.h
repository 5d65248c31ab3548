// AnimationMixerPlayable: blends its inputs by their weights. A single input of weight 1 is evaluated
// straight into the output; inputs of weight 0 are not evaluated.
#pragma once

#include <cstdint>

#include "Runtime/Animation/Playables/AnimationPlayable.h"
#include "Runtime/Animation/Playables/WeightedMix.h"

class AnimationMixerPlayable : public AnimationPlayable
{
public:
    ~AnimationMixerPlayable() override;

    void Evaluate(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input,
                  AnimationOutput& output) override;
    /// Frees the blend's scratch (the layout it was made for may be about to go), then forwards.
    void DeallocateMemory() override;

protected:
    void FreeMemory() override;

private:
    void FreeScratch();

    /// The blend's scratch output and weights, made at the first blend and kept while the layout stays.
    WeightedMixScratch m_Scratch;
};
