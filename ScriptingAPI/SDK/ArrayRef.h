// A managed array as script bodies use one: its length and elements through a null reference raise
// System.NullReferenceException, an index outside it System.IndexOutOfRangeException, as in managed code. An
// array whose element class is not T's raises System.InvalidCastException when the reference is made, and the
// elements of a `bool[]` are its stored bytes, of which any but 0 reads as true.
#pragma once

#include <cstdint>
#include <type_traits>

#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/BoolField.h"
#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/Library/Collections.h"
#include "Platform/Tollan/Object.h"
#include "Platform/Tollan/Ref.h"
#include "ScriptingAPI/SDK/Exceptions.h"

namespace QuarnEngine
{
namespace array_detail
{
/// Whether the array's elements are of the element class: the same class for values, that class or one
/// derived from it (or implementing it) for references.
inline bool HoldsElementsOf(const tollan::Array* array, const tollan::Class* elementClass, bool references)
{
    const tollan::Class* held = tollan::GetClassElementClass(tollan::GetObjectClass(array));
    if (held == elementClass)
        return true;
    return references && held != nullptr && elementClass != nullptr && !tollan::IsClassValueType(held) &&
           tollan::IsClassSubclassOf(held, elementClass);
}

/// The C++ type an element of T is stored as.
template <class T>
struct ElementOf
{
    using Type = T;
};
template <>
struct ElementOf<bool>
{
    using Type = tollan::BoolField;
};
template <class U>
    requires std::is_class_v<U>
struct ElementOf<U*>
{
    using Type = tollan::Ref<U>;
};

/// Raises System.InvalidCastException for an array of other elements.
[[noreturn]] inline void RaiseElementMismatch()
{
    RaiseSystemException("InvalidCastException", "The array's elements are not of the class read.");
}
} // namespace array_detail

/// Elements of type T: a value struct, a primitive, or a pointer to a managed class (references).
template <class T>
class ArrayRef
{
public:
    /// What one stored element is: a managed bool is its byte (tollan::BoolField), so that a hostile byte
    /// never becomes a C++ bool that is neither value; a reference a checked reference.
    using Element = typename array_detail::ElementOf<T>::Type;
    static_assert(sizeof(Element) == sizeof(T));

    ArrayRef() = default;
    ArrayRef(std::nullptr_t) {}
    /// The array as an array of T; one of other elements raises System.InvalidCastException.
    explicit ArrayRef(tollan::Array* array) : m_Array(array)
    {
        if (array != nullptr &&
            !array_detail::HoldsElementsOf(array, tollan::collections_detail::ElementClass<T>(), std::is_pointer_v<T>))
            [[unlikely]]
            array_detail::RaiseElementMismatch();
    }

    /// A new zeroed array of the element class of T; a negative length raises System.OverflowException.
    static ArrayRef New(int32_t length)
    {
        tollan::Object* exception = nullptr;
        tollan::Array* array = tollan::NewArray(tollan::collections_detail::ElementClass<T>(), length, &exception);
        if (array == nullptr) [[unlikely]]
            tollan::RaiseException(exception);
        ArrayRef made;
        made.m_Array = array;
        return made;
    }

    int32_t Length() const { return static_cast<int32_t>(Checked()->length); }
    /// Element `index`, checked against the length.
    Element& operator[](int64_t index) const
    {
        tollan::Array* array = Checked();
        if (static_cast<uint64_t>(index) >= array->length) [[unlikely]]
            tollan::RaiseIndexOutOfRange();
        return static_cast<Element*>(tollan::GetArrayData(array))[index];
    }
    /// Walks the elements (the array checked once for null).
    Element* begin() const { return static_cast<Element*>(tollan::GetArrayData(Checked())); }
    Element* end() const { return begin() + Checked()->length; }

    tollan::Array* Get() const { return m_Array; }
    operator tollan::Array*() const { return m_Array; }
    explicit operator bool() const { return m_Array != nullptr; }

private:
    tollan::Array* Checked() const
    {
        if (m_Array == nullptr) [[unlikely]]
            tollan::RaiseNullReference();
        return m_Array;
    }

    tollan::Array* m_Array = nullptr;
};
} // namespace QuarnEngine
