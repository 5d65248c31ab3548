// The generic component getter without a cast: the engine writes the component into the slot just before
// the marker it is handed, so the result is already of the asked type (or null); and the typed AddComponent.
#pragma once

#include "Platform/Tollan/Type.h"
#include "ScriptingAPI/Core/RuntimeRaise.h"
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
/// `GetComponent<T>()` of a component or a game object: null when there is none; a null source raises the
/// runtime's null reference before the call, a destroyed one an empty null reference from the engine
/// (after null was stored).
template <class T, class Source>
tollan::Ref<T> GetComponentOf(Source* source)
{
    struct
    {
        T* slot;
        void* marker;
    } record{nullptr, nullptr};
    if (source == nullptr)
        RaiseRuntimeNullReference();
    Source::GetComponentFastPath(source, tollan::GetTypeObject(tollan::GetClassType(T::ManagedClass())), &record.marker);
    return record.slot;
}

/// `AddComponent<T>()` of a game object: the new component as a T (a null game object raises the runtime's null
/// reference before the call).
template <class T>
tollan::Ref<T> AddComponentOf(tollan::Ref<GameObject> gameObject)
{
    if (gameObject.Get() == nullptr)
        RaiseRuntimeNullReference();
    tollan::Ref<Component> added = gameObject->AddComponent(tollan::GetTypeObject(tollan::GetClassType(T::ManagedClass())));
    return static_cast<T*>(added.Get());
}

/// The same through a checked reference to the component or game object.
template <class T, class Source>
tollan::Ref<T> GetComponentOf(tollan::Ref<Source> source)
{
    return GetComponentOf<T>(source.Get());
}
} // namespace QuarnEngine
