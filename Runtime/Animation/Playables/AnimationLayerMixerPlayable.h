// AnimationLayerMixerPlayable: stacks its inputs as layers, each with its settings (value mask, additive
// flag), blending each layer over the ones before it by the layer's weight.
#pragma once

#include <vector>

#include "Runtime/Animation/Playables/AnimationPlayable.h"

/// The settings of one layer.
struct LayerSettings
{
    uint8_t rootMotionBlend = 0;
    uint8_t additive = 0;
    /// Values the layer may write (null: all).
    const gaitrix::ValueArrayMask* valueMask = nullptr;
    const void* bodyMask = nullptr;
};

class AnimationLayerMixerPlayable : public AnimationPlayable
{
public:
    /// Keeps one settings record per input port.
    bool SetInputConnection(Playable* source, int32_t port) override;
    void Evaluate(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input,
                  AnimationOutput& output) override;

    /// The settings of a layer; a layer past the inputs has default settings that are not kept.
    const LayerSettings& GetLayerSettings(int32_t layer) const;
    LayerSettings& GetLayerSettingsForWrite(int32_t layer);

private:
    std::vector<LayerSettings> m_Layers;
    LayerSettings m_Spare;
};
