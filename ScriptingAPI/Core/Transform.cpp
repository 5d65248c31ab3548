// Transform's managed logic: Euler angles and axis directions over the rotation, the parent property,
// translation and rotation in world or own space, rotation about a point, and the child enumerator that reads
// the hierarchy afresh at each step.
#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/Object.h"
#include "Runtime/Core/Logging/Log.h"
#include "ScriptingAPI/Core/RuntimeRaise.h"
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
namespace
{
/// What the parent setter tells a script that reparents a rect transform.
constexpr const char* kRectParentWarning =
    "Parent of RectTransform is being set with parent property. Consider using the SetParent method instead, with "
    "the worldPositionStays argument set to false. This will retain local orientation and scale rather than world "
    "orientation and scale, which can prevent common UI scaling issues.";

/// Degrees to radians as the scripts' float constant.
constexpr float kRotationDegreesToRadians = 0.017453292f;

Vector3 Sum(const Vector3& a, const Vector3& b)
{
    return Vector3{a.x + b.x, a.y + b.y, a.z + b.z};
}

Vector3 Difference(const Vector3& a, const Vector3& b)
{
    return Vector3{a.x - b.x, a.y - b.y, a.z - b.z};
}
} // namespace

Vector3 Transform::get_eulerAngles()
{
    Quaternion rotation = get_rotation();
    return rotation.get_eulerAngles();
}

void Transform::set_eulerAngles(Vector3 value)
{
    set_rotation(Quaternion::EulerVector(value));
}

// The x, y and z axis getters each turn a unit vector by the world rotation read at that moment.
// Nothing is cached, so a result held by the caller goes stale once the transform turns; with no
// rotation this one gives (1, 0, 0).
Vector3 Transform::get_right()
{
    return Quaternion::RotatePoint(get_rotation(), Vector3{1.0f, 0.0f, 0.0f});
}

Vector3 Transform::get_up()
{
    return Quaternion::RotatePoint(get_rotation(), Vector3{0.0f, 1.0f, 0.0f});
}

Vector3 Transform::get_forward()
{
    return Quaternion::RotatePoint(get_rotation(), Vector3{0.0f, 0.0f, 1.0f});
}

tollan::Ref<Transform> Transform::get_parent()
{
    return get_parentInternal();
}

void Transform::set_parent(tollan::Ref<Transform> value)
{
    // The check only warns and never refuses: the parent is set below for a rect transform as for
    // any other.
    if (tollan::IsInstanceOf(this, RectTransform::ManagedClass()))
        WarningStringObject(kRectParentWarning, GetInstanceID());
    set_parentInternal(value);
}

void Transform::SetParentKeepingWorldPose(tollan::Ref<Transform> parent)
{
    SetParent(parent, true);
}

void Transform::TranslateSelf(Vector3 translation)
{
    Translate(translation, RelativeSpace::Self);
}

void Transform::Translate(Vector3 translation, RelativeSpace relativeTo)
{
    // The stored position is in world space in both cases. An own-space offset is therefore turned
    // into a world direction before it is added, while a world offset is added as it is: from (1,
    // 0, 0), a world move of (0, 0, 2) ends at (1, 0, 2).
    const Vector3 position = get_position();
    if (relativeTo == RelativeSpace::World)
        set_position(Sum(position, translation));
    else
        set_position(Sum(position, TransformDirection(translation)));
}

void Transform::TranslateSelfXYZ(float x, float y, float z)
{
    Translate(Vector3{x, y, z}, RelativeSpace::Self);
}

void Transform::TranslateXYZ(float x, float y, float z, RelativeSpace relativeTo)
{
    Translate(Vector3{x, y, z}, relativeTo);
}

void Transform::RotateSelf(Vector3 eulerAngles)
{
    Rotate(eulerAngles, RelativeSpace::Self);
}

void Transform::Rotate(Vector3 eulerAngles, RelativeSpace relativeTo)
{
    const Quaternion turn = Quaternion::Euler(eulerAngles.x, eulerAngles.y, eulerAngles.z);
    if (relativeTo == RelativeSpace::Self)
    {
        // The turn stands on the right of the product, so it acts first, about the transform's own
        // axes. Swapping the operands would turn about the parent's axes instead.
        set_localRotation(Quaternion::op_Multiply(get_localRotation(), turn));
        return;
    }
    // The world turn conjugated into the current frame and applied after it; the rotation is read for each use.
    const Quaternion outer = get_rotation();
    const Quaternion inverse = Quaternion::Inverse(get_rotation());
    const Quaternion inner = get_rotation();
    // With R for the rotation and T for the turn this is R * (inverse R * T * R), which comes to T
    // * R up to rounding. T ends up on the left and so turns about the world axes. Quaternion
    // products do not commute, so the order of the operands must stay.
    set_rotation(Quaternion::op_Multiply(outer, Quaternion::op_Multiply(Quaternion::op_Multiply(inverse, turn), inner)));
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float angle)
{
    const Vector3 position = get_position();
    const Quaternion turn = Quaternion::AngleAxis(angle, axis);
    // Moves the position along the circle: the offset from the point is turned, then the point is
    // added back. With the point at (1, 0, 0) and the position at (3, 0, 0), a half turn about y
    // makes the offset (2, 0, 0) into (-2, 0, 0), so the result is (-1, 0, 0).
    set_position(Sum(point, Quaternion::RotatePoint(turn, Difference(position, point))));
    // The orientation turns by the same angle, so the transform keeps facing the point the same
    // way. This call takes radians while AngleAxis above takes degrees: 90 is passed on as about
    // 1.5708.
    RotateAroundInternal(axis, angle * kRotationDegreesToRadians);
}

tollan::Ref<ChildEnumerator> Transform::GetEnumerator()
{
    auto* enumerator = static_cast<ChildEnumerator*>(tollan::NewObject(ChildEnumerator::ManagedClass()));
    // Construct sets the transform and the start index, so it has to run before the enumerator is
    // handed out.
    enumerator->Construct(this);
    return enumerator;
}

// QuarnEngine.Transform/ChildEnumerator

void ChildEnumerator::Construct(tollan::Ref<Transform> transform)
{
    outer = transform;
    // The index stands before the first child, so MoveNext must be called once before get_Current.
    currentIndex = -1;
}

tollan::Object* ChildEnumerator::get_Current()
{
    // The child is looked up at each read and not remembered, so two reads at the same index can
    // differ if the hierarchy changed in between.
    return (Transform::GetChild(outer, currentIndex)).Get();
}

bool ChildEnumerator::MoveNext()
{
    const int32_t count = Transform::get_childCount(outer);
    // The index advances even when there is no further child. With two children the calls reach 0
    // and 1 and return true, then 2 and return false. The count is read at each call, so children
    // added or removed during a loop affect where it ends.
    ++currentIndex;
    return currentIndex < count;
}

void ChildEnumerator::Reset()
{
    currentIndex = -1;
}
} // namespace QuarnEngine
