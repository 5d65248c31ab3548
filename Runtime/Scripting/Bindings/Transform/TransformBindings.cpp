// Transform bindings: `this` is resolved with GetNativeOrThrow; value types travel by pointer.
#include "Runtime/Scripting/Bindings/Transform/TransformBindings.h"

#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Scripting/Bindings/Conventions/NativeOfWrapper.h"

using Quarn::Transform;

namespace
{
void INTERNAL_get_position(ScriptingObjectPtr self, Vector3f* result)
{
    *result = GetNativeOrThrow<Transform>(self)->GetPosition();
}

void INTERNAL_set_position(ScriptingObjectPtr self, const Vector3f* value)
{
    GetNativeOrThrow<Transform>(self)->SetPosition(*value);
}
} // namespace

void RegisterTransformBindings()
{
    RegisterBinding("QuarnEngine.Transform::INTERNAL_get_position", &INTERNAL_get_position);
    RegisterBinding("QuarnEngine.Transform::INTERNAL_set_position", &INTERNAL_set_position);
}
