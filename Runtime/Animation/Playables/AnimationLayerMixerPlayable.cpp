/*
 * Evaluates the input of each layer and blends the results in input order over the default values,
 * by weight and mask. A single input skips the blending and writes straight into the caller's
 * output. With several, an input writes into its layer's kept output or, without one, into a
 * scratch output shared by the layers. Both kinds of buffer are tied to the layout they were made
 * for, and a kept output of another layout is not used.
 */
#include "Runtime/Animation/Playables/AnimationLayerMixerPlayable.h"

#include "Runtime/Animation/Gaitrix/Blending/ValueArrayBlending.h"
#include "Runtime/Animation/Gaitrix/Controller/ControllerConstant.h"

bool AnimationLayerMixerPlayable::SetInputConnection(Playable* source, int32_t port)
{
    const bool connected = AnimationPlayable::SetInputConnection(source, port);
    // Resized after the base call, which may change the input count. Layers that remain keep their
    // settings and new ones start with defaults.
    m_Layers.resize(size_t(GetInputCount()));
    return connected;
}

AnimationLayerMixerPlayable::~AnimationLayerMixerPlayable()
{
    FreeInputOutputs();
}

void AnimationLayerMixerPlayable::FreeScratch()
{
    if (m_ScratchOutput.values == nullptr && m_ScratchOutput.written == nullptr && m_ScratchUnwritten == nullptr &&
        m_ScratchLayerMask == nullptr)
        return;
    DestroyAnimationOutput(m_ScratchOutput, GetBufferAllocator());
    gaitrix::DestroyValueArrayMask(m_ScratchUnwritten, GetBufferAllocator());
    gaitrix::DestroyValueArrayMask(m_ScratchLayerMask, GetBufferAllocator());
    m_ScratchOutput = AnimationOutput{};
    m_ScratchUnwritten = nullptr;
    m_ScratchLayerMask = nullptr;
    m_ScratchLayout = nullptr;
}

bool AnimationLayerMixerPlayable::PrepareScratch(const gaitrix::ValueArrayConstant* layout)
{
    // Layouts are compared by address, not by content, so the scratch buffers are reused from one
    // evaluation to the next while the same layout stays bound.
    if (m_ScratchLayout == layout && m_ScratchOutput.values != nullptr)
        return true;
    FreeScratch();
    m_ScratchOutput = CreateAnimationOutput(layout, GetBufferAllocator());
    m_ScratchUnwritten = gaitrix::CreateValueArrayMask(layout, GetBufferAllocator());
    m_ScratchLayerMask = gaitrix::CreateValueArrayMask(layout, GetBufferAllocator());
    if (m_ScratchOutput.values == nullptr || m_ScratchUnwritten == nullptr || m_ScratchLayerMask == nullptr)
    {
        // Drops whatever was made, so the scratch is either complete or absent and the next call
        // tries again.
        FreeScratch();
        return false;
    }
    m_ScratchLayout = layout;
    return true;
}

void AnimationLayerMixerPlayable::FreeInputOutputs()
{
    for (AnimationOutput& output : m_InputOutputs)
        DestroyAnimationOutput(output, GetBufferAllocator());
    m_InputOutputs.clear();
    m_InputOutputsLayout = nullptr;
    FreeScratch();
}

void AnimationLayerMixerPlayable::FreeMemory()
{
    FreeInputOutputs();
}

void AnimationLayerMixerPlayable::AllocateMemory(const AnimationEvaluationConstant& constant)
{
    if (m_MemoryAllocated)
        return;
    PrepareInputOutputs(constant);
    // Set even when no outputs were made, so further calls do nothing until DeallocateMemory
    // clears it.
    m_MemoryAllocated = true;
}

void AnimationLayerMixerPlayable::DeallocateMemory()
{
    if (m_MemoryAllocated)
    {
        FreeInputOutputs();
        m_MemoryAllocated = false;
    }
    AnimationPlayable::DeallocateMemory();
}

void AnimationLayerMixerPlayable::PrepareInputOutputs(const AnimationEvaluationConstant& constant)
{
    if (!m_UsesInputOutputs || constant.values == nullptr || constant.defaults == nullptr)
        return;
    if (m_InputOutputsLayout != constant.values)
        FreeInputOutputs();
    m_InputOutputsLayout = constant.values;
    // Adds only what is lacking: with two outputs and four inputs it makes two. If memory runs out
    // the list stays short, and the layers beyond it evaluate into the scratch output. Growing the
    // list can move its elements, so pointers from GetInputOutput do not outlast this call.
    while (m_InputOutputs.size() < size_t(GetInputCount()))
    {
        AnimationOutput output = CreateAnimationOutput(constant.values, GetBufferAllocator());
        if (output.values == nullptr)
            return;
        gaitrix::CopyValueArray(*constant.defaults, *output.values);
        ResetAnimationOutput(output);
        m_InputOutputs.push_back(output);
    }
}

AnimationOutput* AnimationLayerMixerPlayable::GetInputOutput(int32_t layer)
{
    return layer >= 0 && size_t(layer) < m_InputOutputs.size() ? &m_InputOutputs[size_t(layer)] : nullptr;
}

/// Keeps what a layer's input left in `from` as the layer's own output.
static void CopyIntoInputOutput(const AnimationOutput& from, AnimationOutput* to)
{
    if (to == nullptr || to == &from || from.values == nullptr || to->values == nullptr)
        return;
    gaitrix::CopyValueArray(*from.values, *to->values);
    gaitrix::CopyValueArrayMask(*to->written, *from.written);
    to->rootMotion = from.rootMotion;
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
    // An unknown layer gets a spare record, reset on each such call, so the caller always has
    // something to write to and no real layer changes.
    m_Spare = LayerSettings{};
    return m_Spare;
}

void AnimationLayerMixerPlayable::Evaluate(const AnimationEvaluationConstant& constant,
                                           const AnimationEvaluationInput& input, AnimationOutput& output)
{
    // The lone layer's value mask is applied, but its weight and additive flag are not consulted
    // on this path.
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
        // Copied after masking, so the kept output holds the masked flags here, unlike in the loop
        // below.
        if (m_InputOutputsLayout == constant.values)
            CopyIntoInputOutput(output, GetInputOutput(0));
        return;
    }
    if (constant.defaults == nullptr)
    {
        ResetAnimationOutput(output);
        return;
    }
    if (!PrepareScratch(constant.values))
    {
        ResetAnimationOutput(output);
        return;
    }
    AnimationOutput& layer = m_ScratchOutput;
    gaitrix::ValueArrayMask* unwritten = m_ScratchUnwritten;
    gaitrix::ValueArrayMask* layerMask = m_ScratchLayerMask;
    // Every value starts unwritten, at its default, until a layer writes it; the root motion comes from the
    // override layers alone.
    gaitrix::CopyValueArray(*constant.defaults, *output.values);
    // This mask runs opposite to the written flags: set means that no layer has supplied the value
    // yet.
    gaitrix::SetValueArrayMask(*unwritten, true);
    ResetAnimationRootMotion(output.rootMotion);
    static const gaitrix::HumanPoseMask kNoMask{};
    for (int32_t i = 0; i < GetInputCount(); ++i)
    {
        AnimationPlayable* node = GetAnimationInput(i);
        const float weight = GetInputWeight(i);
        // Written as a negated comparison so that a NaN weight is skipped too. A skipped layer's
        // kept output still holds its earlier evaluation.
        if (node == nullptr || !(weight > 0.0f))
            continue;
        // The layer's own output when it has one, so that it holds this evaluation afterwards.
        AnimationOutput* own = m_InputOutputsLayout == constant.values ? GetInputOutput(i) : nullptr;
        AnimationOutput& into = own != nullptr ? *own : layer;
        // The scratch output passes from layer to layer; without the reset, flags and motion from
        // the previous one could leak into this blend.
        ResetAnimationOutput(into);
        node->Evaluate(constant, input, into);
        const LayerSettings& settings = GetLayerSettings(i);
        // The mask is applied to a copy, so the layer's own output still shows everything its
        // input wrote.
        gaitrix::CopyValueArrayMask(*layerMask, *into.written);
        if (settings.valueMask != nullptr)
            gaitrix::AndValueArrayMask(*layerMask, *settings.valueMask);
        gaitrix::BlendLayer(*constant.defaults, *into.values, *layerMask, settings.additive != 0, *output.values,
                            *unwritten, weight);
        if (constant.hasRootMotion && settings.additive == 0)
            gaitrix::ClipMotionResult::Blend(output.rootMotion.blend, into.rootMotion.blend, true, false, kNoMask,
                                             weight);
    }
    // What no layer wrote stays unwritten.
    gaitrix::CopyValueArrayMask(*output.written, *unwritten);
    // With three values of which only the second was written, unwritten is 1, 0, 1 and the result
    // 0, 1, 0. Inverting the copy leaves the scratch mask alone.
    gaitrix::InvertValueArrayMask(*output.written);
}
