// AnimatorClipLayout: the values an animator's clips animate, merged into one layout (transform and float
// curves as floats, object-reference curves as integers holding InstanceIDs), with each clip's map from the
// layout's values to its own curves and the evaluation constant the animation tree samples with.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Animation/Binding/AnimatorBindings.h"
#include "Runtime/Animation/Gaitrix/Memory/Allocator.h"
#include "Runtime/Animation/Playables/AnimationEvaluation.h"

class AnimationClip;

class AnimatorClipLayout
{
public:
    explicit AnimatorClipLayout(gaitrix::memory::Allocator& allocator) : m_Allocator(allocator) {}
    ~AnimatorClipLayout() { Release(); }
    AnimatorClipLayout(const AnimatorClipLayout&) = delete;
    AnimatorClipLayout& operator=(const AnimatorClipLayout&) = delete;

    /// Merges the bindings of `clips` (null entries and repeats skipped); false when memory runs out, with
    /// nothing kept.
    bool Build(const std::vector<const AnimationClip*>& clips);
    void Release();

    const std::vector<AnimatorCurveValue>& GetTransformValues() const { return m_Transforms; }
    const std::vector<AnimatorCurveValue>& GetFloatValues() const { return m_Floats; }
    const std::vector<AnimatorCurveValue>& GetReferenceValues() const { return m_References; }
    /// The defaults the evaluation starts from; the caller fills them from the scene.
    gaitrix::ValueArray* GetDefaults() const { return m_Defaults; }
    const gaitrix::ValueArrayConstant* GetConstant() const { return m_Constant; }
    const AnimationEvaluationConstant& GetEvaluationConstant() const { return m_Evaluation; }

private:
    gaitrix::memory::Allocator& m_Allocator;
    std::vector<AnimatorCurveValue> m_Transforms, m_Floats, m_References;
    std::vector<AnimationClipSetEntry> m_Entries;
    std::vector<std::vector<int16_t>> m_FloatCurves, m_IntCurves;
    std::vector<std::vector<int32_t>> m_Objects;
    gaitrix::ValueArrayConstant* m_Constant = nullptr;
    gaitrix::ValueArray* m_Defaults = nullptr;
    AnimationEvaluationConstant m_Evaluation;
};
