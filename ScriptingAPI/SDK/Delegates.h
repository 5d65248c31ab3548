// Delegates made from script bodies as `new Callback(target.Method)` makes them: a method of the target's
// class (or a static one) found by name and bound; a name that the class lacks raises System.ArgumentException.
#pragma once

#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/Delegate.h"
#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/Object.h"

namespace QuarnEngine
{
namespace delegates_detail
{
template <class D>
D* Bind(tollan::Class* klass, tollan::Object* target, const char* method)
{
    tollan::Object* exception = nullptr;
    const tollan::Method* found = tollan::FindMethod(klass, method);
    tollan::Delegate* made = tollan::NewDelegate(D::ManagedClass(), target, found, &exception);
    if (made == nullptr) [[unlikely]]
        tollan::RaiseException(exception);
    return static_cast<D*>(made);
}
} // namespace delegates_detail

/// A delegate of class D calling `method` of `target` (of class T).
template <class D, class T>
D* BindMethod(T* target, const char* method)
{
    return delegates_detail::Bind<D>(T::ManagedClass(), target, method);
}

/// A delegate of class D calling the static `method` of class T.
template <class D, class T>
D* BindStatic(const char* method)
{
    return delegates_detail::Bind<D>(T::ManagedClass(), nullptr, method);
}
} // namespace QuarnEngine
