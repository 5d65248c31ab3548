// IAnimation: what the engine asks of the animation module, and the registration the module makes at
// start-up; and the generic property binding through which a clip animates a property of a class that the
// animation module does not know. GetIAnimation answers null without a module.
#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Objects/Registry/ObjectTypes.h"

class Object;

/// One animated property bound to its target object.
struct BoundCurve
{
    Object* targetObject = nullptr;
    /// What the binding stored when it bound the curve (a slot index, a property name and its kind).
    uint32_t boundValue = 0;
};

/// The binding of the properties of one class; the animation module calls it for every bound curve.
class IAnimationGenericBinding
{
public:
    virtual ~IAnimationGenericBinding() = default;
    virtual float GetFloatValue(const BoundCurve& bound) const = 0;
    virtual void SetFloatValue(const BoundCurve& bound, float value) const = 0;
    virtual void SetPPtrValue(const BoundCurve& bound, InstanceID value) const = 0;
    virtual InstanceID GetPPtrValue(const BoundCurve& bound) const = 0;
    /// Whether the binding animates the property at that path (for an object-reference curve or not).
    virtual bool BindProperty(const char* propertyPath, bool isPPtrCurve) const = 0;
    /// The value type of a bound property, a class ID or a message-parameter pseudo class ID.
    virtual int32_t GetValueType(const BoundCurve& bound) const = 0;
    virtual std::string GetPropertyPath(const BoundCurve& bound) const = 0;
    /// Parses a path into the attribute the binding binds by; false when it animates nothing there. By
    /// default the attribute is 0 and the answer BindProperty's.
    virtual bool GenerateBinding(const char* propertyPath, bool isPPtrCurve, uint32_t& attribute) const
    {
        attribute = 0;
        return BindProperty(propertyPath, isPPtrCurve);
    }
    /// Binds a generated attribute: stores the bound value in `bound` and answers the value type. By default
    /// the bound value is the attribute itself.
    virtual int32_t Bind(uint32_t attribute, BoundCurve& bound) const
    {
        bound.boundValue = attribute;
        return GetValueType(bound);
    }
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
    /// Installs the binding of a class and binding kind; null removes it. The caller keeps ownership.
    virtual void RegisterGenericBinding(int32_t classID, int32_t bindingKind, IAnimationGenericBinding* binding) = 0;
};

/// The registered module, or null.
IAnimation* GetIAnimation();
/// Registers the module (null removes it); the caller keeps ownership.
void SetIAnimation(IAnimation* module);
