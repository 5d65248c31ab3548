// A managed array as script bodies use one: its length and elements through a null reference raise
// System.NullReferenceException, an index outside it System.IndexOutOfRangeException, as in managed code.
#pragma once

#include <cstdint>
#include <type_traits>

#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/Library/Collections.h"

namespace QuarnEngine
{
/// Elements of type T: a value struct, a primitive, or a pointer to a managed class (references).
template <class T>
class ArrayRef
{
public:
    ArrayRef() = default;
    ArrayRef(std::nullptr_t) {}
    explicit ArrayRef(tollan::Array* array) : m_Array(array) {}

    /// A new zeroed array of the element class of T; a negative length raises System.OverflowException.
    static ArrayRef New(int32_t length)
    {
        tollan::Object* exception = nullptr;
        tollan::Array* array = tollan::NewArray(tollan::collections_detail::ElementClass<T>(), length, &exception);
        if (array == nullptr) [[unlikely]]
            tollan::RaiseException(exception);
        return ArrayRef(array);
    }

    int32_t Length() const { return static_cast<int32_t>(Checked()->length); }
    /// Element `index`, checked against the length.
    T& operator[](int64_t index) const
    {
        tollan::Array* array = Checked();
        if (static_cast<uint64_t>(index) >= array->length) [[unlikely]]
            tollan::RaiseIndexOutOfRange();
        return static_cast<T*>(tollan::GetArrayData(array))[index];
    }
    /// Walks the elements (the array checked once for null).
    T* begin() const { return static_cast<T*>(tollan::GetArrayData(Checked())); }
    T* end() const { return begin() + Checked()->length; }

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
