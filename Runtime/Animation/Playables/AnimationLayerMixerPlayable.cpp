#include "Runtime/Animation/Playables/AnimationLayerMixerPlayable.h"

#include "Runtime/Animation/Gaitrix/Blending/ValueArrayBlending.h"
#include "Runtime/Animation/Gaitrix/Controller/ControllerConstant.h"
#include "Runtime/Core/Allocator/MemoryLabel.h"

bool AnimationLayerMixerPlayable::SetInputConnection(Playable* source, int32_t port)
{
    const bool connected = AnimationPlayable::SetInputConnection(source, port);
    m_Layers.resize(size_t(GetInputCount()));
    return connected;
}

const LayerSettings& AnimationLayerMixerPlayable::GetLayerSettings(int32_t layer) const
{
    static const LayerSettings kDefault{};
    return layer >= 0 && size_t(layer) < m_Layers.size() ? m_Layers[size_t(layer)] : kDefault;
}

LayerSettings& AnimationLayerMixerPlayable::GetLayerSettingsForWrite(int32_t layer)
{
    if (layer >= 0 && size_t(layer) < m_Layers.size())
        return m_Layers[size_t(layer)];
    m_Spare = LayerSettings{};
    return m_Spare;
}

void AnimationLayerMixerPlayable::Evaluate(const AnimationEvaluationConstant& constant,
                                           const AnimationEvaluationInput& input, AnimationOutput& output)
{
    if (GetInputCount() == 1)
    {
        AnimationPlayable* only = GetAnimationInput(0);
        if (only == nullptr)
        {
            ResetAnimationOutput(output);
            return;
        }
        only->Evaluate(constant, input, output);
        // What the layer's mask leaves out counts as unwritten: it keeps its default.
        const LayerSettings& settings = GetLayerSettings(0);
        if (settings.valueMask != nullptr && output.written != nullptr)
            gaitrix::AndValueArrayMask(*output.written, *settings.valueMask);
        return;
    }
    if (constant.defaults == nullptr)
    {
        ResetAnimationOutput(output);
        return;
    }
    gaitrix::memory::GaitrixAllocator temporary(kMemTempAlloc);
    AnimationOutput layer = CreateAnimationOutput(constant.values, temporary);
    gaitrix::ValueArrayMask* unwritten = gaitrix::CreateValueArrayMask(constant.values, temporary);
    gaitrix::ValueArrayMask* layerMask = gaitrix::CreateValueArrayMask(constant.values, temporary);
    if (layer.values == nullptr || unwritten == nullptr || layerMask == nullptr)
    {
        DestroyAnimationOutput(layer, temporary);
        gaitrix::DestroyValueArrayMask(unwritten, temporary);
        gaitrix::DestroyValueArrayMask(layerMask, temporary);
        ResetAnimationOutput(output);
        return;
    }
    // Every value starts unwritten, at its default, until a layer writes it; the root motion comes from the
    // override layers alone.
    gaitrix::CopyValueArray(*constant.defaults, *output.values);
    gaitrix::SetValueArrayMask(*unwritten, true);
    ResetAnimationRootMotion(output.rootMotion);
    static const gaitrix::HumanPoseMask kNoMask{};
    for (int32_t i = 0; i < GetInputCount(); ++i)
    {
        AnimationPlayable* node = GetAnimationInput(i);
        const float weight = GetInputWeight(i);
        if (node == nullptr || !(weight > 0.0f))
            continue;
        ResetAnimationOutput(layer);
        node->Evaluate(constant, input, layer);
        const LayerSettings& settings = GetLayerSettings(i);
        gaitrix::CopyValueArrayMask(*layerMask, *layer.written);
        if (settings.valueMask != nullptr)
            gaitrix::AndValueArrayMask(*layerMask, *settings.valueMask);
        gaitrix::BlendLayer(*constant.defaults, *layer.values, *layerMask, settings.additive != 0, *output.values,
                            *unwritten, weight);
        if (constant.hasRootMotion && settings.additive == 0)
            gaitrix::ClipMotionResult::Blend(output.rootMotion.blend, layer.rootMotion.blend, true, false, kNoMask,
                                             weight);
    }
    // What no layer wrote stays unwritten.
    gaitrix::CopyValueArrayMask(*output.written, *unwritten);
    gaitrix::InvertValueArrayMask(*output.written);
    DestroyAnimationOutput(layer, temporary);
    gaitrix::DestroyValueArrayMask(unwritten, temporary);
    gaitrix::DestroyValueArrayMask(layerMask, temporary);
}
