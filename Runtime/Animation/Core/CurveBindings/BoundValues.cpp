// Reading and writing the values of bound properties.
#include "Runtime/Animation/Core/CurveBindings/AnimationBindingCache.h"

#include <cstring>

#include "Runtime/Objects/Registry/PPtr.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Services/ScriptingServices.h"

namespace boundvalues
{
/// Booleans and active flags are on outside [-0.001, 0.001].
bool IsOn(float value)
{
    // The dead band absorbs small curve noise around zero: 0.0005 is off, while 0.5 and -0.5 are
    // both on. NaN fails both comparisons and is off.
    return value > 0.001f || value < -0.001f;
}
} // namespace boundvalues

// Returns true only when a field written here directly now holds a different value; active flags
// and custom bindings report false even if their write had an effect.
bool SetBoundFloat(const BoundProperty& bound, float value)
{
    switch (bound.kind)
    {
    case kBoundUnbound:
        return false;
    case kBoundGameObjectActive:
        static_cast<Quarn::GameObject*>(bound.target)->SetActive(boundvalues::IsOn(value));
        return false;
    case kBoundBoolField:
    {
        auto* field = static_cast<uint8_t*>(bound.valueAddress);
        const uint8_t stored = boundvalues::IsOn(value) ? 1 : 0;
        const bool changed = *field != stored;
        *field = stored;
        return changed;
    }
    case kBoundFloatField:
    {
        float old;
        // Copying bytes avoids any assumption about the type or alignment behind valueAddress.
        std::memcpy(&old, bound.valueAddress, sizeof(old));
        std::memcpy(bound.valueAddress, &value, sizeof(value));
        // Compared as floats: replacing 0.0 by -0.0 is stored but reports no change, and NaN
        // counts as a change each time.
        return old != value;
    }
    default:
        // Kinds without a case here go to their custom binding; with none, the write is dropped.
        if (bound.customBinding != nullptr)
            bound.customBinding->SetFloatValue(bound, value);
        return false;
    }
}

// Mirrors SetBoundFloat, giving switches back as exactly 1 or 0: a bool set with 0.3 reads as 1.
// Unbound properties read as 0.
float GetBoundFloat(const BoundProperty& bound)
{
    switch (bound.kind)
    {
    case kBoundUnbound:
        return 0.0f;
    case kBoundGameObjectActive:
        return static_cast<const Quarn::GameObject*>(bound.target)->IsSelfActive() ? 1.0f : 0.0f;
    case kBoundBoolField:
        return *static_cast<const uint8_t*>(bound.valueAddress) != 0 ? 1.0f : 0.0f;
    case kBoundFloatField:
    {
        float value;
        std::memcpy(&value, bound.valueAddress, sizeof(value));
        return value;
    }
    default:
        return bound.customBinding != nullptr ? bound.customBinding->GetFloatValue(bound) : 0.0f;
    }
}

bool SetBoundPPtr(const BoundProperty& bound, InstanceID value)
{
    if (bound.kind == kBoundScriptObjectReference)
    {
        // A reference that resolves to nothing clears the field; one to an object the field cannot hold
        // leaves it as it is.
        Object* object = value != kInstanceIDNone ? ResolvePersistentReference(value) : nullptr;
        // customData holds the class ID the field accepts; derived classes pass too.
        if (object != nullptr && !IsDerivedFromClassID(object->GetClassID(), ClassIDType(bound.customData)))
            return false;
        ScriptingObjectPtr wrapper = object != nullptr ? GetScriptingServices().GetOrCreateWrapper(*object) : nullptr;
        auto* field = static_cast<ScriptingObjectPtr*>(bound.valueAddress);
        // Wrappers are compared by identity, so assigning the same object again reports no change.
        const bool changed = *field != wrapper;
        *field = wrapper;
        return changed;
    }
    if (bound.kind == kBoundUnbound || bound.customBinding == nullptr)
        return false;
    bound.customBinding->SetPPtrValue(bound, value);
    return false;
}

InstanceID GetBoundPPtr(const BoundProperty& bound)
{
    // The field stores a wrapper, so the ID has to be looked up from it.
    if (bound.kind == kBoundScriptObjectReference)
        return GetScriptingServices().GetInstanceIDFromWrapper(*static_cast<ScriptingObjectPtr*>(bound.valueAddress));
    if (bound.kind == kBoundUnbound || bound.customBinding == nullptr)
        return kInstanceIDNone;
    return bound.customBinding->GetPPtrValue(bound);
}
