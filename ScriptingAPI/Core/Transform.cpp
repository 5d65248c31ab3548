// Transform's managed logic: the parent property, translation in world or own space, and the child
// enumerator that reads the hierarchy afresh at each step.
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

Vector3 Sum(const Vector3& a, const Vector3& b)
{
    return Vector3{a.x + b.x, a.y + b.y, a.z + b.z};
}
} // namespace

Transform* Transform::get_parent()
{
    return get_parentInternal(this);
}

void Transform::set_parent(Transform* value)
{
    if (tollan::IsInstanceOf(this, RectTransform::ManagedClass()))
        WarningStringObject(kRectParentWarning, GetInstanceID());
    set_parentInternal(this, value);
}

void Transform::SetParentKeepingWorldPose(Transform* parent)
{
    SetParent(this, parent, true);
}

void Transform::TranslateSelf(Vector3 translation)
{
    Translate(translation, RelativeSpace::Self);
}

void Transform::Translate(Vector3 translation, RelativeSpace relativeTo)
{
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

ChildEnumerator* Transform::GetEnumerator()
{
    auto* enumerator = static_cast<ChildEnumerator*>(tollan::NewObject(ChildEnumerator::ManagedClass()));
    enumerator->Construct(this);
    return enumerator;
}

// QuarnEngine.Transform/ChildEnumerator

void ChildEnumerator::Construct(Transform* transform)
{
    outer = transform;
    currentIndex = -1;
}

tollan::Object* ChildEnumerator::get_Current()
{
    return Transform::GetChild(outer, currentIndex);
}

bool ChildEnumerator::MoveNext()
{
    const int32_t count = Transform::get_childCount(outer);
    ++currentIndex;
    return currentIndex < count;
}

void ChildEnumerator::Reset()
{
    currentIndex = -1;
}
} // namespace QuarnEngine
