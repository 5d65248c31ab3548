/*
 * Ties a clip's compiled curves to the bindings that say what they animate. The width from
 * BindingCurveCount drives the other two functions: the rebuild steps through the value
 * description by it, and the check sums it against the clip's curve count. Bindings store no curve
 * index, so a binding's first curve is the sum of the widths before it; list order matters, and
 * one wrong width shifts all bindings that follow.
 */
#include "Runtime/Animation/Core/CurveBindings/ClipBindings.h"

#include <cinttypes>

#include "Runtime/Animation/Gaitrix/Clip/ClipMuscleConstant.h"
#include "Runtime/Animation/Gaitrix/Values/ValueNames.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"

uint32_t BindingCurveCount(const GenericBinding& binding)
{
    // The class comes first because attributes 1 to 4 name transform channels only under
    // Transform; under another class the same number is just an ID of one curve.
    if (binding.classID != kTransformBindingClassID)
        return 1;
    if (binding.attribute == kBindPosition || binding.attribute == kBindScale || binding.attribute == kBindEulerRotation)
        return 3;
    // An unknown transform attribute counts as one curve, so the result is at least 1 and the
    // rebuild loop keeps moving.
    return binding.attribute == kBindRotation ? 4u : 1u;
}

void RebuildGenericBindings(AnimationClipBindingConstant& constant, const gaitrix::ClipMuscleConstant* muscleClip)
{
    if (muscleClip == nullptr || muscleClip->m_Clip.IsNull() || muscleClip->m_Clip->m_Binding.IsNull())
        return;
    const gaitrix::ValueArrayConstant& values = *muscleClip->m_Clip->m_Binding;
    const gaitrix::ValueConstant* entries = values.m_ValueArray.Get();
    if (entries == nullptr)
        return;
    const uint32_t positionID = gaitrix::GetValueNameID(gaitrix::kPositionXValueName);
    const uint32_t rotationID = gaitrix::GetValueNameID(gaitrix::kQuaternionXValueName);
    const uint32_t scaleID = gaitrix::GetValueNameID(gaitrix::kScaleXValueName);
    uint64_t i = 0;
    while (i < values.m_Count)
    {
        const gaitrix::ValueConstant& value = entries[i];
        GenericBinding binding;
        // Only the x component's type is tested, since i stands on the first value of a group
        // here.
        if (value.m_TypeID == positionID || value.m_TypeID == rotationID || value.m_TypeID == scaleID)
        {
            binding.path = value.m_ID;
            binding.classID = kTransformBindingClassID;
            binding.attribute = value.m_TypeID == positionID ? kBindPosition
                                : value.m_TypeID == rotationID ? kBindRotation
                                                               : kBindScale;
        }
        else
        {
            binding.attribute = value.m_ID;
            binding.classID = kAnimatorBindingClassID;
        }
        constant.genericBindings.push_back(binding);
        // Skips the group's remaining components: a position, a rotation and a float are read at i
        // = 0, 3 and 7, and i ends at 8.
        i += BindingCurveCount(binding);
    }
}

bool CheckBindingsCoverCurves(AnimationClipBindingConstant& constant, uint32_t curveCount, const char* clipName,
                              InstanceID context)
{
    uint64_t covered = 0;
    for (const GenericBinding& binding : constant.genericBindings)
        covered += BindingCurveCount(binding);
    if (covered == curveCount)
        return true;
    ErrorStringObject(FormatString("Animation clip \"%s\": its %zu bindings cover %" PRIu64
                                   " curves but it has %" PRIu32 " curves; the clip keeps no bindings.",
                                   clipName, size_t(constant.genericBindings.size()), covered, curveCount),
                      context);
    // A partial list would assign curves to the wrong targets, so all bindings go;
    // pptrCurveMapping stays as it was.
    constant.genericBindings.clear();
    return false;
}
