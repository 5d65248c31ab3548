// AnimationMixerPlayable: blends its inputs by their weights. A single input of weight 1 is evaluated
// straight into the output; inputs of weight 0 are not evaluated.
#pragma once

#include <cstdint>

#include "Runtime/Animation/Playables/AnimationPlayable.h"

namespace gaitrix
{
struct ValueWeightArray;
}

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
    /// The blend's scratch output and weights for `constant`'s layout, made at the first blend and kept while
    /// the layout stays; false when memory runs out.
    bool PrepareScratch(const AnimationEvaluationConstant& constant);
    void FreeScratch();

    AnimationOutput m_Scratch;
    gaitrix::ValueWeightArray* m_Weights = nullptr;
    const gaitrix::ValueArrayConstant* m_ScratchLayout = nullptr;
    uint32_t m_ScratchLayoutCount = 0;
};
