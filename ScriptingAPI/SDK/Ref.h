// A reference to a managed object as script bodies hold one: member access through a null reference raises
// System.NullReferenceException into the managed caller, as managed code does. It tests managed null only, not
// whether an engine object's native side still exists (its internal calls raise for that).
#pragma once

#include <cstddef>
#include <type_traits>

#include "Platform/Tollan/Exception.h"

namespace QuarnEngine
{
template <class T>
class Ref
{
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : m_Object(object) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(Ref<U> other) : m_Object(other.Get())
    {
    }

    /// The object; a null reference raises System.NullReferenceException.
    T* operator->() const
    {
        if (m_Object == nullptr) [[unlikely]]
            tollan::RaiseNullReference();
        return m_Object;
    }
    T& operator*() const { return *operator->(); }
    /// The raw pointer, null included, for passing on (never for access).
    T* Get() const { return m_Object; }
    operator T*() const { return m_Object; }
    explicit operator bool() const { return m_Object != nullptr; }
    /// A reference is not an array: element access goes through ArrayRef.
    void operator[](std::ptrdiff_t) const = delete;

private:
    T* m_Object = nullptr;
};

template <class T>
Ref(T*) -> Ref<T>;
} // namespace QuarnEngine
