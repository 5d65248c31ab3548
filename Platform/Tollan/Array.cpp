/*
 * Creates one-dimensional managed arrays and finds their elements. NewArray validates the request,
 * has the array class made and sealed, and then allocates header and elements as one block.
 * Creation and element access take the element size from the same function, so the stride used for
 * an address matches the space reserved.
 */
#include "Platform/Tollan/Array.h"

#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Internal/Exceptions.h"
#include "Platform/Tollan/Internal/Heap.h"
#include "Platform/Tollan/Internal/Metadata.h"

namespace tollan
{
Array* NewArray(Class* elementClass, int64_t length, Object** exception)
{
    if (exception != nullptr)
        *exception = nullptr;
    const CoreClasses& core = GetCoreClasses();
    Object* error = nullptr;
    Class* arrayClass = nullptr;
    int32_t elementSize = 0;
    // The order of the tests matters. The length is bounded before it is multiplied, so the 64-bit
    // product cannot overflow, and the size is stored as part of that same test for the allocation
    // below. With 8-byte elements the byte limit allows 268435456 of them.
    if (elementClass == nullptr || elementClass == core.voidClass)
        error = NewCoreException(core.argumentException, "An array needs an element class other than System.Void.");
    else if (length < 0)
        error = NewCoreException(core.overflowException, "Arithmetic operation resulted in an overflow.");
    else if (length > kMaxArrayLength ||
             length * (elementSize = GetArrayElementSize(elementClass)) > kMaxArrayBytes)
        error = NewCoreException(core.outOfMemoryException, "Array dimensions exceeded supported range.");
    else if (elementClass->valueType && !IsSealed(elementClass))
        error = NewCoreException(core.invalidOperationException, "The class %s is not sealed.", elementClass->name.c_str());
    else if ((arrayClass = GetArrayClass(elementClass, 1)) == nullptr || !SealClass(arrayClass))
        error = NewCoreException(core.argumentException, "There are no arrays of %s.", elementClass->name.c_str());
    if (error != nullptr)
    {
        if (exception != nullptr)
            *exception = error;
        return nullptr;
    }
    // Value elements are scanned whenever their class's values can hold a reference (see the class layout).
    const bool scanned = IsReferenceType(&elementClass->type) ||
                         (elementClass->valueType && GetClassLayout(elementClass).scanned);
    // An empty array still takes the 32 bytes of its header.
    const std::size_t bytes = static_cast<std::size_t>(kArrayDataOffset + length * elementSize);
    Array* array = static_cast<Array*>(heap::Allocate(bytes, scanned));
    if (array == nullptr)
    {
        if (exception != nullptr)
            *exception = NewCoreException(core.outOfMemoryException,
                                          "Insufficient memory to continue the execution of the program.");
        return nullptr;
    }
    array->klass = arrayClass;
    array->length = static_cast<uint64_t>(length);
    return array;
}

int64_t GetArrayLength(const Array* array)
{
    return array != nullptr ? static_cast<int64_t>(array->length) : 0;
}

void* GetArrayElementAddress(Array* array, int64_t index)
{
    // Negative indices are refused before the cast, which would turn them into huge unsigned
    // values.
    if (array == nullptr || index < 0 || static_cast<uint64_t>(index) >= array->length)
        return nullptr;
    // The stride comes from the array's own class: element 3 of an array with 4-byte elements is
    // at 32 + 3 * 4 = 44.
    const int32_t elementSize = GetArrayElementSize(array->klass->elementClass);
    return reinterpret_cast<char*>(array) + kArrayDataOffset + index * elementSize;
}

int32_t GetArrayElementSize(const Class* elementClass)
{
    return elementClass != nullptr ? TypeStorageSize(&elementClass->type) : 0;
}
} // namespace tollan
