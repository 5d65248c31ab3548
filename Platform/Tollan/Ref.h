// A checked reference to a managed object, as generated fields and engine calls give one and script bodies hold
// one: member access through a null reference raises System.NullReferenceException into the managed caller, as
// managed code does. It is one pointer, laid out as the raw reference it wraps. It tests managed null only, not
// whether an engine object's native side still exists (its internal calls raise for that).
#pragma once

#include <cstddef>
#include <type_traits>

#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/Object.h"

namespace tollan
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
            RaiseNullReference();
        return m_Object;
    }
    T& operator*() const { return *operator->(); }
    /// The raw pointer, null included, for passing on (never for access); there is no implicit conversion to
    /// it, so that a member call through a raw pointer is always written out as one.
    T* Get() const { return m_Object; }
    explicit operator bool() const { return m_Object != nullptr; }
    /// The same object (or both null); only references of which one's class derives from the other's compare,
    /// as their raw pointers do (a Transform is never a GameObject, so comparing the two is a mistake).
    template <class U>
        requires requires(const T* t, const U* u) { t == u; }
    friend bool operator==(Ref a, Ref<U> b)
    {
        return a.m_Object == b.Get();
    }
    template <class U>
        requires requires(const T* t, const U* u) { t == u; }
    friend bool operator==(Ref a, const U* b)
    {
        return a.m_Object == b;
    }
    friend bool operator==(Ref a, std::nullptr_t) { return a.m_Object == nullptr; }
    /// A reference is not an array: element access goes through ArrayRef.
    void operator[](std::ptrdiff_t) const = delete;

private:
    T* m_Object = nullptr;
};
static_assert(sizeof(Ref<Object>) == sizeof(Object*) && std::is_trivially_copyable_v<Ref<Object>> &&
              std::is_standard_layout_v<Ref<Object>>);

template <class T>
Ref(T*) -> Ref<T>;

/// The raw type a C++ type is passed and laid out as: a checked reference's pointer; other types as they are.
template <class V>
struct RawOf
{
    using Type = V;
};
template <class U>
struct RawOf<Ref<U>>
{
    using Type = U*;
};

/// The raw form a checked value crosses into native code as (the pointer of a checked reference or array);
/// other values as they are.
template <class V>
auto Raw(const V& value)
{
    if constexpr (!std::is_same_v<typename RawOf<V>::Type, V>)
        return value.Get();
    else
        return value;
}
} // namespace tollan
