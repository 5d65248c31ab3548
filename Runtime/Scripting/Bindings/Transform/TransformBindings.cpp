// "QuarnEngine.Transform::" bindings: `this` is resolved with GetNativeOrThrow; value types travel by
// pointer, read and written, never kept.
#include "Runtime/Scripting/Bindings/Transform/TransformBindings.h"

#include <cstdint>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/Scene/HierarchyQueries.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Scripting/Core/NativeOfWrapper.h"
#include "Runtime/Scripting/Core/ScriptingStrings.h"

using Quarn::Transform;

// Named, so that the calls of the classes bound beside it (same managed names) stay apart in one unit.
namespace TransformCalls
{
/// The receiver, checked once, inlined into each call.
[[gnu::always_inline]] inline Transform& Self(ScriptingObjectPtr self)
{
    // The dereference has no check of its own: it relies on GetNativeOrThrow raising instead of
    // returning null.
    return *GetNativeOrThrow<Transform>(self);
}

/// A value argument: a null pointer raises the null-argument exception.
template <class T>
const T& In(const T* value)
{
    // The result refers to the caller's own storage and is not a copy, so it may be used during
    // the call but not kept after it.
    return *CheckScriptingArgumentNotNull(value);
}

// Stores a result through the script's pointer; a null pointer raises the null-argument exception.
// The value is an argument, so it is computed before the pointer is checked: a bad receiver is
// reported before a null result. T is deduced from both parameters, so a getter whose type differs
// from the result's does not compile.
template <class T>
void Out(T* result, const T& value)
{
    *CheckScriptingArgumentNotNull(result) = value;
}

void INTERNAL_get_position(ScriptingObjectPtr self, Vector3f* result)
{
    Out(result, Self(self).GetPosition());
}

void INTERNAL_set_position(ScriptingObjectPtr self, const Vector3f* value)
{
    Self(self).SetPosition(In(value));
}

void INTERNAL_get_localPosition(ScriptingObjectPtr self, Vector3f* result)
{
    Out(result, Self(self).GetLocalPosition());
}

void INTERNAL_set_localPosition(ScriptingObjectPtr self, const Vector3f* value)
{
    Self(self).SetLocalPosition(In(value));
}

void INTERNAL_get_rotation(ScriptingObjectPtr self, Quaternionf* result)
{
    Out(result, Self(self).GetRotation());
}

void INTERNAL_set_rotation(ScriptingObjectPtr self, const Quaternionf* value)
{
    // Both rotation setters go through the Safe variants of the transform's setters, while
    // position and scale use the plain ones. Keep the world and the local setter alike here.
    Self(self).SetRotationSafe(In(value));
}

void INTERNAL_get_localRotation(ScriptingObjectPtr self, Quaternionf* result)
{
    Out(result, Self(self).GetLocalRotation());
}

void INTERNAL_set_localRotation(ScriptingObjectPtr self, const Quaternionf* value)
{
    Self(self).SetLocalRotationSafe(In(value));
}

void INTERNAL_get_localScale(ScriptingObjectPtr self, Vector3f* result)
{
    Out(result, Self(self).GetLocalScale());
}

void INTERNAL_set_localScale(ScriptingObjectPtr self, const Vector3f* value)
{
    Self(self).SetLocalScale(In(value));
}

ScriptingObjectPtr get_parentInternal(ScriptingObjectPtr self)
{
    // GetParent gives a pointer, which goes to TwinOf unchecked, so a transform without a parent
    // depends on how TwinOf treats null.
    return TwinOf(Self(self).GetParent());
}

void set_parentInternal(ScriptingObjectPtr self, ScriptingObjectPtr parent)
{
    // Resolving the receiver in a statement of its own fixes the order: a bad receiver raises
    // before the parent is looked at.
    Transform& transform = Self(self);
    // GetNativeOrNull lets a null parent through instead of raising, since a null parent is a
    // valid request: it takes the transform out of its parent, as DetachChildren does with
    // nullptr. This form has no flag and always keeps the world position.
    transform.SetParent(GetNativeOrNull<Transform>(parent), Quarn::kWorldPositionStays);
}

void SetParent(ScriptingObjectPtr self, ScriptingObjectPtr parent, ScriptingBool worldPositionStays)
{
    Transform& transform = Self(self);
    // Any nonzero flag counts as true. With zero the local position is kept instead, so the
    // transform may move in the world when its parent changes.
    transform.SetParent(GetNativeOrNull<Transform>(parent),
                        worldPositionStays != 0 ? Quarn::kWorldPositionStays : Quarn::kLocalPositionStays);
}

void INTERNAL_get_worldToLocalMatrix(ScriptingObjectPtr self, Matrix4x4f* result)
{
    Out(result, Self(self).GetWorldToLocalMatrix());
}

void INTERNAL_get_localToWorldMatrix(ScriptingObjectPtr self, Matrix4x4f* result)
{
    Out(result, Self(self).GetLocalToWorldMatrix());
}

void INTERNAL_CALL_RotateAroundInternal(ScriptingObjectPtr self, const Vector3f* axis, float angle)
{
    // The angle is handed on without conversion, so scripts must give it in the unit RotateAround
    // takes.
    Self(self).RotateAround(In(axis), angle);
}

void INTERNAL_CALL_TransformDirection(ScriptingObjectPtr self, const Vector3f* direction, Vector3f* result)
{
    // Receiver and direction are both part of Out's second argument, so they are checked and the
    // conversion is done before a null result pointer raises. The three conversions below follow
    // the same order.
    Out(result, Self(self).TransformDirection(In(direction)));
}

void INTERNAL_CALL_InverseTransformDirection(ScriptingObjectPtr self, const Vector3f* direction, Vector3f* result)
{
    Out(result, Self(self).InverseTransformDirection(In(direction)));
}

void INTERNAL_CALL_TransformPoint(ScriptingObjectPtr self, const Vector3f* point, Vector3f* result)
{
    Out(result, Self(self).TransformPoint(In(point)));
}

void INTERNAL_CALL_InverseTransformPoint(ScriptingObjectPtr self, const Vector3f* point, Vector3f* result)
{
    Out(result, Self(self).InverseTransformPoint(In(point)));
}

ScriptingObjectPtr get_root(ScriptingObjectPtr self)
{
    // GetRoot returns a reference, hence the address-of: unlike get_parentInternal, this never
    // hands TwinOf a null pointer.
    return TwinOf(&Self(self).GetRoot());
}

int32_t get_childCount(ScriptingObjectPtr self)
{
    return Self(self).GetChildrenCount();
}

// Makes every child a root of its own while keeping its place in the world. The number of passes
// is bounded by the child count at the start, so children added meanwhile cannot prolong the loop;
// with no children nothing happens.
void DetachChildren(ScriptingObjectPtr self)
{
    Transform& transform = Self(self);
    // Each pass takes the first child off; when a child refuses to leave, the loop stops instead of spinning.
    for (int32_t count = transform.GetChildrenCount(); count > 0; --count)
    {
        // The index stays 0 because a child that leaves drops out of the list and the next one
        // becomes the first. An index counting upwards would skip children.
        transform.GetChild(0).SetParent(nullptr, Quarn::kWorldPositionStays);
        // Here count still holds the number from before this pass. With three children, a
        // successful first pass leaves 2, which is below 3, and the loop goes on; if the child
        // stayed, 3 >= 3 ends it with the remaining children still attached.
        if (transform.GetChildrenCount() >= count)
            break;
    }
}

void SetAsFirstSibling(ScriptingObjectPtr self)
{
    Self(self).SetSiblingIndex(0, true);
}

void SetAsLastSibling(ScriptingObjectPtr self)
{
    // The largest int32 stands for "past every sibling", which spares reading the parent's child
    // count. It relies on the transform's SetSiblingIndex taking an index beyond the end as the
    // last place.
    Self(self).SetSiblingIndex(INT32_MAX, true);
}

void SetSiblingIndex(ScriptingObjectPtr self, int32_t index)
{
    // The index reaches the transform as the script gave it; unlike GetChild, this binding applies
    // no range of its own.
    Self(self).SetSiblingIndex(index, true);
}

int32_t GetSiblingIndex(ScriptingObjectPtr self)
{
    return Self(self).GetSiblingIndex();
}

ScriptingObjectPtr Find(ScriptingObjectPtr self, ScriptingStringPtr path)
{
    Transform& transform = Self(self);
    // The string argument is a temporary that lives until the end of this statement, so the search
    // may read the path's text but must not keep a pointer to it.
    return TwinOf(Quarn::FindRelativeTransformWithPath(transform, ScriptingStringArg{path}.ToUTF8(), false));
}

ScriptingBool IsChildOf(ScriptingObjectPtr self, ScriptingObjectPtr parent)
{
    const Transform& transform = Self(self);
    // A null parent raises here, whereas SetParent accepts one: asking about a missing parent is
    // an error, not a "no". The bool is turned into an explicit 1 or 0 for the managed side.
    return transform.IsChildOf(GetNativeOrThrow<Transform>(parent)) ? 1 : 0;
}

ScriptingObjectPtr GetChild(ScriptingObjectPtr self, int32_t index)
{
    Transform& transform = Self(self);
    // The unsigned comparison covers both ends in one test. With three children, 0 to 2 pass and 3
    // fails; -1 becomes 4294967295 and fails as well. With no children every index fails.
    if (uint32_t(index) >= uint32_t(transform.GetChildrenCount()))
        RaiseQuarnException("Transform child out of bounds");
    // Reached only with an index in range, because RaiseQuarnException is relied on not to return;
    // nothing else guards this access.
    return TwinOf(&transform.GetChild(index));
}

// Binds each managed name to its function above. The part after "::" equals the C++ function's
// name on every line, but it is plain text that the compiler does not compare, so a function
// renamed, added or removed needs its line here changed by hand.
void RegisterTransformClassBindings()
{
    RegisterBinding("QuarnEngine.Transform::INTERNAL_get_position", &INTERNAL_get_position);
    RegisterBinding("QuarnEngine.Transform::INTERNAL_set_position", &INTERNAL_set_position);
    RegisterBinding("QuarnEngine.Transform::INTERNAL_get_localPosition", &INTERNAL_get_localPosition);
    RegisterBinding("QuarnEngine.Transform::INTERNAL_set_localPosition", &INTERNAL_set_localPosition);
    RegisterBinding("QuarnEngine.Transform::INTERNAL_get_rotation", &INTERNAL_get_rotation);
    RegisterBinding("QuarnEngine.Transform::INTERNAL_set_rotation", &INTERNAL_set_rotation);
    RegisterBinding("QuarnEngine.Transform::INTERNAL_get_localRotation", &INTERNAL_get_localRotation);
    RegisterBinding("QuarnEngine.Transform::INTERNAL_set_localRotation", &INTERNAL_set_localRotation);
    RegisterBinding("QuarnEngine.Transform::INTERNAL_get_localScale", &INTERNAL_get_localScale);
    RegisterBinding("QuarnEngine.Transform::INTERNAL_set_localScale", &INTERNAL_set_localScale);
    RegisterBinding("QuarnEngine.Transform::get_parentInternal", &get_parentInternal);
    RegisterBinding("QuarnEngine.Transform::set_parentInternal", &set_parentInternal);
    // This is the form with the worldPositionStays flag; the property setter bound just above has
    // the flag fixed.
    RegisterBinding("QuarnEngine.Transform::SetParent", &SetParent);
    RegisterBinding("QuarnEngine.Transform::INTERNAL_get_worldToLocalMatrix", &INTERNAL_get_worldToLocalMatrix);
    RegisterBinding("QuarnEngine.Transform::INTERNAL_get_localToWorldMatrix", &INTERNAL_get_localToWorldMatrix);
    RegisterBinding("QuarnEngine.Transform::INTERNAL_CALL_RotateAroundInternal", &INTERNAL_CALL_RotateAroundInternal);
    RegisterBinding("QuarnEngine.Transform::INTERNAL_CALL_TransformDirection", &INTERNAL_CALL_TransformDirection);
    RegisterBinding("QuarnEngine.Transform::INTERNAL_CALL_InverseTransformDirection",
                    &INTERNAL_CALL_InverseTransformDirection);
    RegisterBinding("QuarnEngine.Transform::INTERNAL_CALL_TransformPoint", &INTERNAL_CALL_TransformPoint);
    RegisterBinding("QuarnEngine.Transform::INTERNAL_CALL_InverseTransformPoint", &INTERNAL_CALL_InverseTransformPoint);
    RegisterBinding("QuarnEngine.Transform::get_root", &get_root);
    RegisterBinding("QuarnEngine.Transform::get_childCount", &get_childCount);
    RegisterBinding("QuarnEngine.Transform::DetachChildren", &DetachChildren);
    RegisterBinding("QuarnEngine.Transform::SetAsFirstSibling", &SetAsFirstSibling);
    RegisterBinding("QuarnEngine.Transform::SetAsLastSibling", &SetAsLastSibling);
    RegisterBinding("QuarnEngine.Transform::SetSiblingIndex", &SetSiblingIndex);
    RegisterBinding("QuarnEngine.Transform::GetSiblingIndex", &GetSiblingIndex);
    RegisterBinding("QuarnEngine.Transform::Find", &Find);
    RegisterBinding("QuarnEngine.Transform::IsChildOf", &IsChildOf);
    RegisterBinding("QuarnEngine.Transform::GetChild", &GetChild);
}
} // namespace TransformCalls

void RegisterTransformBindings()
{
    using namespace TransformCalls;
    // This function lives in TransformCalls, hence the using directive above; the RectTransform
    // one is global and defined in its own source, and this call is what brings it in.
    RegisterTransformClassBindings();
    RegisterRectTransformClassBindings();
}
