/*
 * Merges the bindings of several clips into one list of values and records, for each clip, which
 * of its curves drives each value. Build works in two passes over the same bindings: the first
 * gives each distinct target its place, the second looks those places up again to fill the clips'
 * maps. The evaluation constant made at the end only points into the members, so it holds until
 * the next Build or Release.
 */
#include "Runtime/Animation/Animator/AnimatorClipLayout.h"

#include <algorithm>
#include <limits>

#include "Runtime/Animation/Clip/AnimationClip.h"
#include "Runtime/Animation/Gaitrix/Blending/ValueArrayBlending.h"
#include "Runtime/Animation/Gaitrix/Values/ValueArray.h"

namespace animatorcliplayout
{
// All six fields must match for two clips to share a value; a difference in script or customType
// alone makes a second one.
bool SameTarget(const GenericBinding& a, const GenericBinding& b)
{
    return a.path == b.path && a.attribute == b.attribute && a.classID == b.classID &&
           a.script.GetInstanceID() == b.script.GetInstanceID() && a.customType == b.customType &&
           a.isPPtrCurve == b.isPPtrCurve;
}

/// The value of `binding` in `list`, appended with `width` values after `next` when new.
uint32_t FindOrAdd(std::vector<AnimatorCurveValue>& list, const GenericBinding& binding, uint32_t width, uint32_t& next)
{
    for (const AnimatorCurveValue& value : list)
        if (SameTarget(value.binding, binding))
            return value.valueIndex;
    list.push_back(AnimatorCurveValue{binding, next});
    // A value's index is its first slot, not its place in the list: widths 3 and 4 get indices 0
    // and 3, and the next value gets 7.
    next += width;
    return list.back().valueIndex;
}
} // namespace animatorcliplayout

bool AnimatorClipLayout::Build(const std::vector<const AnimationClip*>& clips)
{
    using namespace animatorcliplayout;
    Release();
    // Keeps the clips in first-seen order; that position indexes the maps, the object lists and
    // the entries alike.
    std::vector<const AnimationClip*> unique;
    for (const AnimationClip* clip : clips)
        if (clip != nullptr && std::find(unique.begin(), unique.end(), clip) == unique.end())
            unique.push_back(clip);

    // First the values: floats (transforms, then float curves, in first-seen order), then the integers.
    uint32_t floats = 0, ints = 0;
    for (const AnimationClip* clip : unique)
        for (const GenericBinding& binding : clip->GetBindingConstant().genericBindings)
            if (binding.classID == kTransformBindingClassID && binding.isPPtrCurve == 0)
                FindOrAdd(m_Transforms, binding, BindingCurveCount(binding), floats);
    // Runs after all transforms are placed, so float curves follow them in the same count.
    // References count separately from 0.
    for (const AnimationClip* clip : unique)
        for (const GenericBinding& binding : clip->GetBindingConstant().genericBindings)
            if (binding.classID != kTransformBindingClassID)
            {
                if (binding.isPPtrCurve != 0)
                    FindOrAdd(m_References, binding, 1, ints);
                else
                    FindOrAdd(m_Floats, binding, 1, floats);
            }

    m_Constant = gaitrix::CreateValueArrayConstant(gaitrix::kLastType, floats + ints, m_Allocator);
    if (m_Constant == nullptr)
        return false;
    for (uint32_t i = 0; i < floats + ints; ++i)
    {
        gaitrix::ValueConstant& value = m_Constant->m_ValueArray[i];
        value.m_Type = i < floats ? gaitrix::kFloatType : gaitrix::kIntType;
        // The index restarts at 0 for the integers: with 8 floats and 2 integers, entry 8 is
        // integer 0 and entry 9 is integer 1.
        value.m_Index = i < floats ? i : i - floats;
    }
    m_Defaults = gaitrix::CreateValueArray(m_Constant, m_Allocator);
    if (m_Defaults == nullptr)
    {
        Release();
        return false;
    }

    // Then each clip's map: its curve of every value it animates.
    m_FloatCurves.assign(unique.size(), std::vector<int16_t>(floats, int16_t(-1)));
    // A value the clip does not animate keeps -1.
    m_IntCurves.assign(unique.size(), std::vector<int16_t>(ints, int16_t(-1)));
    m_Objects.assign(unique.size(), {});
    for (size_t c = 0; c < unique.size(); ++c)
    {
        const AnimationClipBindingConstant& constant = unique[c]->GetBindingConstant();
        // Counts the clip's own curves in binding order, whatever their kind: after a binding 3
        // wide, the next one starts at curve 3.
        uint32_t curve = 0;
        for (const GenericBinding& binding : constant.genericBindings)
        {
            const uint32_t width = BindingCurveCount(binding);
            // The maps hold curve numbers as int16_t. Bindings from the first one that would pass
            // 32767 stay at -1.
            if (curve + width > uint32_t(std::numeric_limits<int16_t>::max()))
                break;
            if (binding.classID == kTransformBindingClassID && binding.isPPtrCurve == 0)
            {
                // The first pass has already listed this binding, so FindOrAdd only finds it and
                // this counter is not advanced.
                uint32_t unused = 0;
                const uint32_t first = FindOrAdd(m_Transforms, binding, width, unused);
                for (uint32_t k = 0; k < width; ++k)
                    m_FloatCurves[c][first + k] = int16_t(curve + k);
            }
            else if (binding.classID != kTransformBindingClassID)
            {
                uint32_t unused = 0;
                if (binding.isPPtrCurve != 0)
                    m_IntCurves[c][FindOrAdd(m_References, binding, 1, unused)] = int16_t(curve);
                else
                    m_FloatCurves[c][FindOrAdd(m_Floats, binding, 1, unused)] = int16_t(curve);
            }
            // Advances for a skipped binding too, or the later curve numbers would be off.
            curve += width;
        }
        for (const PPtr<Object>& object : constant.pptrCurveMapping)
            m_Objects[c].push_back(int32_t(object.GetInstanceID()));
    }
    // A separate loop, because the entries keep raw pointers into the maps and object lists, which
    // must have stopped growing by then.
    for (size_t c = 0; c < unique.size(); ++c)
    {
        AnimationClipSetEntry entry;
        entry.clip = unique[c];
        entry.floatCurves = m_FloatCurves[c].data();
        entry.floatCount = floats;
        entry.intCurves = m_IntCurves[c].data();
        entry.intCount = ints;
        entry.objects = m_Objects[c].data();
        entry.objectCount = uint32_t(m_Objects[c].size());
        m_Entries.push_back(entry);
    }
    m_Evaluation.values = m_Constant;
    m_Evaluation.defaults = m_Defaults;
    m_Evaluation.clips = m_Entries.data();
    m_Evaluation.clipCount = uint32_t(m_Entries.size());
    return true;
}

// Build starts with this call, so it also has to work on an empty layout. The evaluation constant
// is reset because it pointed at what was just freed and cleared.
void AnimatorClipLayout::Release()
{
    gaitrix::DestroyValueArray(m_Defaults, m_Allocator);
    gaitrix::DestroyValueArrayConstant(m_Constant, m_Allocator);
    m_Defaults = nullptr;
    m_Constant = nullptr;
    m_Transforms.clear();
    m_Floats.clear();
    m_References.clear();
    m_Entries.clear();
    m_FloatCurves.clear();
    m_IntCurves.clear();
    m_Objects.clear();
    m_Evaluation = AnimationEvaluationConstant{};
}
