// AnimationLayerMixerPlayable: stacks its inputs as layers, each with its settings (value mask, additive
// flag), blending each layer over the ones before it by the layer's weight. Each layer's result of the last
// evaluation is kept in that layer's own output, from which a pose the layer holds is captured.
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
    ~AnimationLayerMixerPlayable() override;
    /// Makes one output per input (their values the defaults, none written) when per-input outputs are used.
    void AllocateMemory(const AnimationEvaluationConstant& constant) override;
    void DeallocateMemory() override;
    /// Keeps one settings record per input port.
    bool SetInputConnection(Playable* source, int32_t port) override;
    void Evaluate(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input,
                  AnimationOutput& output) override;

    /// The settings of a layer; a layer past the inputs has default settings that are not kept.
    const LayerSettings& GetLayerSettings(int32_t layer) const;
    LayerSettings& GetLayerSettingsForWrite(int32_t layer);

    /// The output layer `layer` was last evaluated into; null without one (not used, or not made yet).
    AnimationOutput* GetInputOutput(int32_t layer);
    /// Makes the per-input outputs for the inputs there are now, when they are used and missing.
    void PrepareInputOutputs(const AnimationEvaluationConstant& constant);
    void SetUsesInputOutputs(bool uses) { m_UsesInputOutputs = uses; }

protected:
    void FreeMemory() override;

private:
    void FreeInputOutputs();
    /// The blending scratch of two or more layers (an output for a layer without its own, the values no
    /// layer wrote yet, a layer's writable values) for `constant`'s layout, made once; false when refused.
    bool PrepareScratch(const gaitrix::ValueArrayConstant* layout);
    void FreeScratch();

    std::vector<LayerSettings> m_Layers;
    LayerSettings m_Spare;
    std::vector<AnimationOutput> m_InputOutputs;
    /// The layout the per-input outputs were made for.
    const gaitrix::ValueArrayConstant* m_InputOutputsLayout = nullptr;
    bool m_UsesInputOutputs = true;
    AnimationOutput m_ScratchOutput;
    gaitrix::ValueArrayMask* m_ScratchUnwritten = nullptr;
    gaitrix::ValueArrayMask* m_ScratchLayerMask = nullptr;
    const gaitrix::ValueArrayConstant* m_ScratchLayout = nullptr;
};
