// QuarnEngine.Object's managed logic: equality and liveness from the handle's two fields, the argument check
// of instantiation, the overloads with default arguments and the first object of a type.
#include <cstdint>

#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/Object.h"
#include "Platform/Tollan/String.h"
#include "Runtime/Scripting/Core/ScriptingExceptions.h"
#include "ScriptingAPI/Core/RuntimeRaise.h"
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
namespace
{
/// The message both instantiation overloads pass for a null source.
constexpr const char* kInstantiateNull = "The Object you want to instantiate is null.";
} // namespace

/// A handle made by a script stays unbound: the engine alone writes its fields.
void Object::Construct() {}

int32_t Object::GetInstanceID()
{
    return m_ObjectInstanceID;
}

int32_t Object::GetHashCode()
{
    return m_ObjectInstanceID;
}

void* Object::GetNativeObjectPtr()
{
    return m_NativeObjectPtr;
}

bool Object::Equals(tollan::Object* other)
{
    // Anything but an engine object counts as null.
    Object* engineObject = other != nullptr && tollan::IsInstanceOf(other, ManagedClass()) ? static_cast<Object*>(other) : nullptr;
    return CompareEngineObjects(this, engineObject);
}

bool Object::op_Equality(tollan::Ref<Object> x, tollan::Ref<Object> y)
{
    return CompareEngineObjects(x, y);
}

bool Object::IsNotEqual(tollan::Ref<Object> x, tollan::Ref<Object> y)
{
    return !CompareEngineObjects(x, y);
}

bool Object::op_Implicit(tollan::Ref<Object> exists)
{
    return exists != nullptr && IsEngineObjectAlive(exists);
}

bool Object::CompareEngineObjects(tollan::Ref<Object> lhs, tollan::Ref<Object> rhs)
{
    if (lhs == nullptr && rhs == nullptr)
        return true;
    if (lhs != nullptr && rhs != nullptr)
        return lhs->m_ObjectInstanceID == rhs->m_ObjectInstanceID;
    return !IsEngineObjectAlive(lhs != nullptr ? lhs : rhs);
}

bool Object::IsEngineObjectAlive(tollan::Ref<Object> o)
{
    if (o == nullptr)
        RaiseRuntimeNullReference();
    return o->m_NativeObjectPtr != nullptr;
}

tollan::Ref<Object> Object::Instantiate(tollan::Ref<Object> original)
{
    RequireNonNullArgument(original.Get(), tollan::NewString(kInstantiateNull));
    return Internal_CloneSingle(original);
}

tollan::Ref<Object> Object::InstantiateAt(tollan::Ref<Object> original, Vector3 position, Quaternion rotation)
{
    RequireNonNullArgument(original.Get(), tollan::NewString(kInstantiateNull));
    return Internal_InstantiateSingle(original, position, rotation);
}

// The values are copied into locals whose addresses the engine reads.
tollan::Ref<Object> Object::Internal_InstantiateSingle(tollan::Ref<Object> data, Vector3 pos, Quaternion rot)
{
    return INTERNAL_CALL_Internal_InstantiateSingle(data, &pos, &rot);
}

void Object::RequireNonNullArgument(tollan::Object* argument, tollan::String* message)
{
    if (argument == nullptr)
        RaiseArgumentException("%s", tollan::StringToUTF8(message).c_str());
}

void Object::DestroyNow(tollan::Ref<Object> obj)
{
    Destroy(obj, 0.0f);
}

void Object::DestroyImmediateNow(tollan::Ref<Object> obj)
{
    DestroyImmediate(obj, false);
}

void Object::DestroyObjectNow(tollan::Ref<Object> obj)
{
    DestroyObject(obj, 0.0f);
}

tollan::Ref<Object> Object::FindObjectOfType(tollan::Object* type)
{
    tollan::Array* objects = FindObjectsOfType(type).Get();
    if (objects == nullptr)
        RaiseRuntimeNullReference();
    if (tollan::GetArrayLength(objects) < 1)
        return nullptr;
    return static_cast<Object**>(tollan::GetArrayData(objects))[0];
}
} // namespace QuarnEngine
