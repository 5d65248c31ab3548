// The generic members of components, game objects and objects (`GetComponentInChildren<T>` and the like):
// each calls the non-generic internal call with typeof(T) and casts the result strictly, or, for adding a
// component, with "as T".
#pragma once

#include <cstdint>

#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/Object.h"
#include "Platform/Tollan/String.h"
#include "Platform/Tollan/Type.h"
#include "ScriptingAPI/Core/RuntimeRaise.h"
#include "ScriptingAPI/Core/TypedComponentLookup.h"
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
/// typeof(T) of a managed class.
template <class T>
tollan::Object* TypeOf()
{
    return tollan::GetTypeObject(tollan::GetClassType(T::ManagedClass()));
}

/// The runtime's cast: null passes, a T passes unchanged, anything else raises System.InvalidCastException.
template <class T>
T* StrictCast(tollan::Object* object)
{
    if (object == nullptr || tollan::IsInstanceOf(object, T::ManagedClass()))
        return static_cast<T*>(object);
    RaiseInvalidCast(tollan::GetClassName(tollan::GetObjectClass(object)), tollan::GetClassName(T::ManagedClass()));
}

/// "as T": null for anything that is not a T.
template <class T>
T* AsType(tollan::Object* object)
{
    return object != nullptr && tollan::IsInstanceOf(object, T::ManagedClass()) ? static_cast<T*>(object) : nullptr;
}

/// A T[] with each element strictly cast, in index order; null stays null.
template <class T>
tollan::Array* ConvertObjects(tollan::Array* objects)
{
    if (objects == nullptr)
        return nullptr;
    const int64_t count = tollan::GetArrayLength(objects);
    tollan::Array* result = tollan::NewArray(T::ManagedClass(), count);
    for (int64_t i = 0; i < count; ++i)
        static_cast<T**>(tollan::GetArrayData(result))[i] =
            StrictCast<T>(static_cast<tollan::Object**>(tollan::GetArrayData(objects))[i]);
    return result;
}

/// An array whose class must be T[] exactly (or derive from it).
template <class T>
tollan::Array* StrictArrayCast(tollan::Array* array)
{
    if (array == nullptr)
        return nullptr;
    tollan::Class* wanted = tollan::GetArrayClass(T::ManagedClass());
    tollan::Class* actual = tollan::GetObjectClass(array);
    if (actual != wanted && !tollan::IsClassSubclassOf(actual, wanted))
        RaiseInvalidCast(tollan::GetClassName(actual), tollan::GetClassName(wanted));
    return array;
}

// GameObject

template <class T>
T* GetComponentInChildrenGeneric(GameObject* self, bool includeInactive = false)
{
    return StrictCast<T>((GameObject::GetComponentInChildren(self, TypeOf<T>(), includeInactive)).Get());
}

template <class T>
T* GetComponentInParentGeneric(GameObject* self)
{
    return StrictCast<T>((GameObject::GetComponentInParent(self, TypeOf<T>())).Get());
}

template <class T>
tollan::Array* GetComponentsGeneric(GameObject* self)
{
    return StrictArrayCast<T>(GameObject::GetComponentsInternal(self, TypeOf<T>(), true, false, true, false, nullptr));
}

template <class T>
void GetComponentsGeneric(GameObject* self, tollan::Object* results)
{
    GameObject::GetComponentsInternal(self, TypeOf<T>(), false, false, true, false, results);
}

template <class T>
tollan::Array* GetComponentsInChildrenGeneric(GameObject* self, bool includeInactive = false)
{
    return StrictArrayCast<T>(
        GameObject::GetComponentsInternal(self, TypeOf<T>(), true, true, includeInactive, false, nullptr));
}

template <class T>
tollan::Array* GetComponentsInParentGeneric(GameObject* self, bool includeInactive = false)
{
    return StrictArrayCast<T>(
        GameObject::GetComponentsInternal(self, TypeOf<T>(), true, true, includeInactive, true, nullptr));
}

template <class T>
T* AddComponentGeneric(GameObject* self)
{
    return AsType<T>(GameObject::Internal_AddComponentWithType(self, TypeOf<T>()));
}

// Component: through its game object, which must exist.

template <class T>
T* GetComponentInChildrenGeneric(Component* self, bool includeInactive = false)
{
    GameObject* owner = Component::get_gameObject(self).Get();
    if (owner == nullptr)
        RaiseRuntimeNullReference();
    return GetComponentInChildrenGeneric<T>(owner, includeInactive);
}

template <class T>
T* GetComponentInParentGeneric(Component* self)
{
    GameObject* owner = Component::get_gameObject(self).Get();
    if (owner == nullptr)
        RaiseRuntimeNullReference();
    return GetComponentInParentGeneric<T>(owner);
}

template <class T>
void GetComponentsGeneric(Component* self, tollan::Object* results)
{
    Component::GetComponentsForListInternal(self, TypeOf<T>(), results);
}

// Object

template <class T>
T* InstantiateGeneric(Object* original)
{
    if (original == nullptr)
        Object::RequireNonNullArgument(nullptr, tollan::NewString("The Object you want to instantiate is null."));
    return StrictCast<T>(Object::Internal_CloneSingle(original).Get());
}

template <class T>
T* FindObjectOfTypeGeneric()
{
    tollan::Array* objects = (Object::FindObjectsOfType(TypeOf<T>())).Get();
    if (objects == nullptr)
        RaiseRuntimeNullReference();
    if (tollan::GetArrayLength(objects) < 1)
        return nullptr;
    return StrictCast<T>(static_cast<tollan::Object**>(tollan::GetArrayData(objects))[0]);
}

template <class T>
tollan::Array* FindObjectsOfTypeGeneric()
{
    return ConvertObjects<T>(Object::FindObjectsOfType(TypeOf<T>()));
}

// Resources and ScriptableObject

/// The asset at the path of type T, strictly cast (null when none).
template <class T>
T* LoadGeneric(tollan::String* path)
{
    return StrictCast<T>((Resources::Load(path, TypeOf<T>())).Get());
}

/// A new script object of the script class T, strictly cast.
template <class T>
T* CreateInstanceGeneric()
{
    return StrictCast<T>((ScriptableObject::CreateInstanceFromType(TypeOf<T>())).Get());
}
} // namespace QuarnEngine
