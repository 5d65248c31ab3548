// What each compiled curve of a clip animates (GenericBinding) and the objects its object-reference curves
// select from, with the rebuild for old data and the check of bindings against the clip's curves.
#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/Registry/ClassTable.h"
#include "Runtime/Objects/Registry/PPtr.h"

class Object;
namespace gaitrix
{
struct ClipMuscleConstant;
}

inline constexpr uint16_t kTransformBindingClassID = uint16_t(ClassIDOf("Transform"));
inline constexpr uint16_t kAnimatorBindingClassID = uint16_t(ClassIDOf("Animator"));

/// Transform attributes.
enum TransformBindingAttribute : uint32_t
{
    kBindPosition = 1,
    kBindRotation = 2,
    kBindScale = 3,
    /// Three Euler angles in degrees, in the order the binding's custom type (minus 10) names.
    kBindEulerRotation = 4,
};

struct GenericBinding
{
    static const char* GetTypeString() { return "GenericBinding"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(path, "path");
        transfer.Transfer(attribute, "attribute");
        transfer.Transfer(script, "script");
        transfer.Transfer(classID, "classID");
        transfer.Transfer(customType, "customType");
        transfer.Transfer(isPPtrCurve, "isPPtrCurve");
    }

    uint32_t path = 0;
    uint32_t attribute = 0;
    PPtr<Object> script;
    uint16_t classID = 0;
    uint8_t customType = 0;
    uint8_t isPPtrCurve = 0;
};

struct AnimationClipBindingConstant
{
    static const char* GetTypeString() { return "AnimationClipBindingConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(genericBindings, "genericBindings");
        transfer.Transfer(pptrCurveMapping, "pptrCurveMapping");
    }

    dynamic_array<GenericBinding> genericBindings{kMemDynamicArray};
    dynamic_array<PPtr<Object>> pptrCurveMapping{kMemDynamicArray};
};

/// Compiled curves one binding covers: 3 for a Transform position, scale or Euler rotation, 4 for a quaternion
/// rotation, else 1.
uint32_t BindingCurveCount(const GenericBinding& binding);

/// Appends the bindings that the value description of `muscleClip`'s curves implies (data stored before
/// bindings were): a Transform position, rotation or scale per group of values, an Animator value otherwise.
/// Nothing without a description.
void RebuildGenericBindings(AnimationClipBindingConstant& constant, const gaitrix::ClipMuscleConstant* muscleClip);

/// True when the bindings cover exactly `curveCount` curves; otherwise logs it with `clipName` (and
/// `context`) and drops every binding.
bool CheckBindingsCoverCurves(AnimationClipBindingConstant& constant, uint32_t curveCount, const char* clipName,
                              InstanceID context);
