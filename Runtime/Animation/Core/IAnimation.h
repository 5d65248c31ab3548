// IAnimation: what the engine asks of the animation module, and the registration the module makes at
// start-up; and the custom binding (IAnimationBinding) through which a clip animates a property of a class
// that is no plain field. GetIAnimation answers null without a module.
#pragma once

#include <cstdint>

#include "Runtime/Animation/Core/CurveBindings/ClipBindings.h"
#include "Runtime/Objects/Registry/ObjectTypes.h"

class Object;
class IAnimationBinding;

/// Bound kinds of a BoundProperty besides the custom-binding numbers.
enum BoundPropertyKind : int32_t
{
    kBoundUnbound = 0,
    kBoundFloatField = 5,
    kBoundBoolField = 6,
    kBoundGameObjectActive = 7,
    kBoundScriptObjectReference = 9,
};

/// Bound type codes of the bind operations besides class IDs (an object-reference value of that class).
enum BoundValueType : int32_t
{
    kBoundValueNone = -1,
    kBoundValueBool = 100001,
    kBoundValueFloat = 100002,
};

/// One animated property bound to its target: a field address, the active flag of a game object, or a
/// hand-over to a custom binding. 32 bytes, owned by whoever bound it.
struct BoundProperty
{
    /// The bound field; a custom binding may keep its own data here.
    void* valueAddress = nullptr;
    /// kBoundUnbound, a field kind, kBoundGameObjectActive, or the number of the custom binding.
    int32_t kind = kBoundUnbound;
    /// Custom bindings may keep data here (a slot index, a property name and its kind).
    uint32_t customData = 0;
    const IAnimationBinding* customBinding = nullptr;
    /// The object written: the component, the script, or the game object of the active flag.
    Object* target = nullptr;
};
static_assert(sizeof(BoundProperty) == 32, "bound properties are 32 bytes");

/// The binding of a property that is no plain field; registered under a custom-binding number which clips
/// store, so the numbers must stay.
class IAnimationBinding
{
public:
    virtual ~IAnimationBinding() = default;
    virtual float GetFloatValue(const BoundProperty& bound) const = 0;
    virtual void SetFloatValue(const BoundProperty& bound, float value) const = 0;
    virtual void SetPPtrValue(const BoundProperty& bound, InstanceID value) const = 0;
    virtual InstanceID GetPPtrValue(const BoundProperty& bound) const = 0;
    /// True when the binding animates `attribute` (on an object-reference curve or not); it may replace the
    /// binding's attribute by its own index.
    virtual bool GenerateBinding(const char* attribute, bool isPPtrCurve, GenericBinding& binding) const = 0;
    /// Fills the binding's part of `bound` for `target`; the bound type code, kBoundValueNone on failure.
    virtual int32_t BindValue(Object& target, const GenericBinding& binding, BoundProperty& bound) const = 0;
    /// An animator that animated `target` through this binding stops: the binding drops the values it keeps
    /// on the target beside its stored ones (a renderer's overridden material values). Most keep none.
    virtual void DropOverrides(Object& target) const { (void)target; }
};

class IAnimation
{
public:
    virtual ~IAnimation() = default;
    /// Stores in `outSkeletonIndices` the skeleton index of each bone of `boneNameHashes` in the animator's
    /// avatar; false when the bones need no mapping, there is no skeleton, or a bone is missing.
    virtual bool MapBonesToSkeleton(Object* animator, const uint32_t* boneNameHashes, int32_t count,
                                    int32_t* outSkeletonIndices)
    {
        (void)animator, (void)boneNameHashes, (void)count, (void)outSkeletonIndices;
        return false;
    }
    /// Installs the binding of a class under a custom-binding number; null removes it. The caller keeps
    /// ownership.
    virtual void RegisterCustomBinding(int32_t classID, int32_t number, IAnimationBinding* binding) = 0;
};

/// The registered module, or null.
IAnimation* GetIAnimation();
/// Registers the module (null removes it); the caller keeps ownership.
void SetIAnimation(IAnimation* module);
