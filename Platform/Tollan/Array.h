// Managed arrays: element class, length, and elements stored inline from offset 32.
#pragma once

#include <cstdint>

#include "Platform/Tollan/Object.h"

namespace tollan
{
/// Layout: header, a reserved bounds word at 16, the length at 24, the elements from 32 on. Reference
/// elements are 8-byte references; value-type elements are stored inline with the class's value size.
struct Array : Object
{
    void* bounds;
    uint64_t length;
};
static_assert(sizeof(Array) == 32, "array elements start at offset 32");
constexpr int32_t kArrayDataOffset = 32;

/// Longest array in elements, and the most bytes its elements may take.
constexpr int64_t kMaxArrayLength = 0x7fffffff;
constexpr int64_t kMaxArrayBytes = int64_t(1) << 31;

/// A zeroed one-dimensional array. A negative length gives System.OverflowException, a length or size above
/// the limits System.OutOfMemoryException (stored in `exception` when given), and null; so do a null or
/// void element class and an exhausted heap.
Array* NewArray(Class* elementClass, int64_t length, Object** exception = nullptr);

/// Length in elements; 0 for null.
int64_t GetArrayLength(const Array* array);
/// Address of element `index`; null for null or an index out of range.
void* GetArrayElementAddress(Array* array, int64_t index);
/// Address of the first element (no check but null); null for null.
inline void* GetArrayData(Array* array)
{
    return array == nullptr ? nullptr : reinterpret_cast<char*>(array) + kArrayDataOffset;
}
/// Bytes one element of an array of that element class takes: 8 for references, the value size for
/// value types (an enumeration's underlying size), 0 for void or null.
int32_t GetArrayElementSize(const Class* elementClass);
} // namespace tollan
