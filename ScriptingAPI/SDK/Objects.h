// Managed objects made from script bodies as `new T(arguments)` makes them: allocated, then constructed.
#pragma once

#include <utility>

#include "Platform/Tollan/Exception.h"
#include "ScriptingAPI/SDK/Exceptions.h"
#include "Platform/Tollan/Object.h"
#include "Platform/Tollan/Ref.h"
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
/// A new T run through its constructor with the arguments (the parameterless one when it has one); when the
/// allocation fails the reason is raised into the caller.
template <class T, class... Arguments>
tollan::Ref<T> New(Arguments&&... arguments)
{
    tollan::Object* exception = nullptr;
    auto* object = static_cast<T*>(static_cast<void*>(tollan::NewObject(T::ManagedClass(), &exception)));
    if (object == nullptr) [[unlikely]]
        tollan::RaiseException(exception);
    if constexpr (sizeof...(Arguments) > 0 || requires { object->Construct(); })
        object->Construct(std::forward<Arguments>(arguments)...);
    return object;
}

/// The truth test of managed code on an engine object (`if (object)`): false for null and for an object whose
/// native side was destroyed.
inline bool Exists(tollan::Ref<Object> object)
{
    return Object::op_Implicit(object);
}

/// Managed equality of engine objects (`a == b`): the same engine object, or both null or destroyed.
inline bool SameObject(tollan::Ref<Object> a, tollan::Ref<Object> b)
{
    return Object::op_Equality(a, b);
}

/// `object as T`: the object when it is a T (or derives from one), else null.
template <class T>
tollan::Ref<T> As(tollan::Object* object)
{
    return object != nullptr && tollan::IsInstanceOf(object, T::ManagedClass()) ? static_cast<T*>(static_cast<void*>(object))
                                                                                : nullptr;
}

template <class T, class U>
tollan::Ref<T> As(tollan::Ref<U> object)
{
    return As<T>(static_cast<tollan::Object*>(object.Get()));
}

/// `(T)object`: the object when it is a T or null; any other object raises System.InvalidCastException.
template <class T>
tollan::Ref<T> Cast(tollan::Object* object)
{
    if (object != nullptr && !tollan::IsInstanceOf(object, T::ManagedClass()))
        RaiseSystemException("InvalidCastException", "Specified cast is not valid.");
    return static_cast<T*>(static_cast<void*>(object));
}
template <class T, class U>
tollan::Ref<T> Cast(tollan::Ref<U> object)
{
    return Cast<T>(static_cast<tollan::Object*>(object.Get()));
}
} // namespace QuarnEngine
