// A checked managed array, as generated fields and engine calls give one and script bodies hold one: its length
// and elements through a null reference raise System.NullReferenceException, an index outside it
// System.IndexOutOfRangeException, as in managed code. A raw array becomes one only explicitly, and an array whose
// element class is not T's then raises System.InvalidCastException, so that native code never reads elements of
// another size or kind. The elements of a `bool[]` are its stored bytes, of which any but 0 reads as true. It is
// one pointer, laid out as the raw array it wraps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/BoolField.h"
#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/Invoker.h"
#include "Platform/Tollan/Library/Collections.h"
#include "Platform/Tollan/Object.h"
#include "Platform/Tollan/Ref.h"

namespace tollan
{
namespace array_detail
{
/// Whether the array's elements are of the element class: the same class for values, that class or one
/// derived from it (or implementing it) for references.
inline bool HoldsElementsOf(const Array* array, const Class* elementClass, bool references)
{
    const Class* held = GetClassElementClass(GetObjectClass(array));
    if (held == elementClass)
        return true;
    return references && held != nullptr && elementClass != nullptr && !IsClassValueType(held) &&
           IsClassSubclassOf(held, elementClass);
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
    using Type = BoolField;
};
template <class U>
    requires std::is_class_v<U>
struct ElementOf<U*>
{
    using Type = Ref<U>;
};

/// Whether T stands for a managed reference (a pointer to a managed object, not an IntPtr).
template <class T>
constexpr bool kIsReferenceElement = std::is_pointer_v<T> && !std::is_void_v<std::remove_pointer_t<T>>;

/// The managed class of an element of T (System.IntPtr for a native pointer).
template <class T>
Class* ElementClassOf()
{
    if constexpr (std::is_same_v<std::remove_cv_t<T>, void*>)
        return GetCoreClasses().intPtr;
    else
        return collections_detail::ElementClass<T>();
}

/// Raises System.InvalidCastException for an array of other elements.
[[noreturn]] inline void RaiseElementMismatch()
{
    RaiseException(CreateCoreException("InvalidCastException", "The array's elements are not of the class read."));
}
} // namespace array_detail

/// Elements of type T: a value struct, a primitive, or a pointer to a managed class (references).
template <class T>
class ArrayRef
{
public:
    /// What one stored element is: a managed bool is its byte (BoolField), so that a hostile byte never becomes
    /// a C++ bool that is neither value; a reference a checked reference.
    using Element = typename array_detail::ElementOf<T>::Type;

    ArrayRef() = default;
    ArrayRef(std::nullptr_t) {}
    /// The array as an array of T; one of other elements raises System.InvalidCastException.
    explicit ArrayRef(Array* array) : m_Array(array)
    {
        if (array != nullptr &&
            !array_detail::HoldsElementsOf(array, array_detail::ElementClassOf<T>(), array_detail::kIsReferenceElement<T>))
            [[unlikely]]
            array_detail::RaiseElementMismatch();
    }

    /// A new zeroed array of the element class of T; a negative length raises System.OverflowException.
    static ArrayRef New(int32_t length)
    {
        Object* exception = nullptr;
        Array* array = NewArray(array_detail::ElementClassOf<T>(), length, &exception);
        if (array == nullptr) [[unlikely]]
            RaiseException(exception);
        ArrayRef made;
        made.m_Array = array;
        return made;
    }

    int32_t Length() const { return static_cast<int32_t>(Checked()->length); }
    /// Element `index`, checked against the length.
    Element& operator[](int64_t index) const
    {
        Array* array = Checked();
        if (static_cast<uint64_t>(index) >= array->length) [[unlikely]]
            RaiseIndexOutOfRange();
        static_assert(sizeof(Element) == sizeof(T));
        return static_cast<Element*>(GetArrayData(array))[index];
    }
    /// Walks the elements (the array checked once for null).
    Element* begin() const
    {
        static_assert(sizeof(Element) == sizeof(T));
        return static_cast<Element*>(GetArrayData(Checked()));
    }
    Element* end() const { return begin() + Checked()->length; }

    /// The raw array, null included, for passing on (never for access).
    Array* Get() const { return m_Array; }
    explicit operator bool() const { return m_Array != nullptr; }
    friend bool operator==(const ArrayRef& a, const ArrayRef& b) { return a.m_Array == b.m_Array; }
    friend bool operator==(const ArrayRef& a, std::nullptr_t) { return a.m_Array == nullptr; }
    friend bool operator==(const ArrayRef& a, const Array* b) { return a.m_Array == b; }

private:
    Array* Checked() const
    {
        if (m_Array == nullptr) [[unlikely]]
            RaiseNullReference();
        return m_Array;
    }

    Array* m_Array = nullptr;
};
static_assert(sizeof(ArrayRef<int32_t>) == sizeof(Array*) && std::is_trivially_copyable_v<ArrayRef<int32_t>> &&
              std::is_standard_layout_v<ArrayRef<int32_t>>);

template <class T>
struct RawOf<ArrayRef<T>>
{
    using Type = Array*;
};

namespace invoke_detail
{
/// A checked array is the managed array it wraps; the runtime has checked its class against the parameter's.
template <class T>
struct Arg<ArrayRef<T>> : Arg<Array*>
{
    static ArrayRef<T> Read(void* p) { return ArrayRef<T>(Arg<Array*>::Read(p)); }
};
} // namespace invoke_detail
} // namespace tollan
