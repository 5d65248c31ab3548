#include "Runtime/Animation/Playables/AnimationMixerPlayable.h"

AnimationMixerPlayable::~AnimationMixerPlayable()
{
    FreeScratch();
}

void AnimationMixerPlayable::FreeScratch()
{
    m_Scratch.Free(GetBufferAllocator());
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

namespace animationmixerplayable
{
/// The mixer's ports as the blend's inputs.
struct PortInputs
{
    const AnimationMixerPlayable& mixer;

    int32_t Count() const { return mixer.GetInputCount(); }
    bool Present(int32_t i) const { return mixer.GetAnimationInput(i) != nullptr; }
    float Weight(int32_t i) const { return mixer.GetInputWeight(i); }
    void Evaluate(int32_t i, const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input,
                  AnimationOutput& output) const
    {
        mixer.GetAnimationInput(i)->Evaluate(constant, input, output);
    }
};
} // namespace animationmixerplayable

void AnimationMixerPlayable::Evaluate(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input,
                                      AnimationOutput& output)
{
    // A cross-fade blends every frame it lasts: the scratch is kept from one blend to the next.
    MixWeighted(constant, input, output, m_Scratch, GetBufferAllocator(), animationmixerplayable::PortInputs{*this});
}
