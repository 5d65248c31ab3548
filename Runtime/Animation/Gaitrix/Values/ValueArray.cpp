/*
 * Creates and destroys value arrays and their masks from a list of typed value descriptions. Both
 * creators count the descriptions by type, then allocate one array per type, so a value array and
 * a mask made from the same constant have matching slots for every type the mask covers. The
 * struct and its arrays are separate allocations, and the matching destroy function must receive
 * the same allocator. A failed creation releases what it had already obtained.
 */
#include "Runtime/Animation/Gaitrix/Values/ValueArray.h"

#include <new>

namespace gaitrix
{
namespace
{
/// Points `data` at `count` elements of `allocator` filled with `value`; false when memory runs out.
template <class T> bool AllocateValues(OffsetPtr<T>& data, uint32_t& count, uint32_t wanted, const T& value,
                                       uint64_t alignment, memory::Allocator& allocator)
{
    // Emptied first, so that a failed allocation leaves a null pointer and a zero count, a state
    // the destroy functions can handle.
    count = 0;
    data.Set(nullptr);
    if (wanted == 0)
        return true;
    T* elements = static_cast<T*>(allocator.Allocate(uint64_t(wanted) * sizeof(T), alignment));
    if (elements == nullptr)
        return false;
    // The memory arrives raw, so each element is constructed in place before the pointer and count
    // are published.
    for (uint32_t i = 0; i < wanted; ++i)
        new (elements + i) T(value);
    data.Set(elements);
    count = wanted;
    return true;
}

struct ValueTypeCounts
{
    uint32_t bools = 0, ints = 0, floats = 0, positions = 0, quaternions = 0, scales = 0;
};

// Triggers share storage with bools, and types without storage are ignored. Types 1, 1, 4, 9 and 7
// give two floats, two bools and one quaternion. A null constant gives all zeros and hence empty
// arrays.
ValueTypeCounts CountValueTypes(const ValueArrayConstant* constant)
{
    ValueTypeCounts counts;
    if (constant == nullptr)
        return counts;
    const ValueConstant* values = constant->m_ValueArray.Get();
    for (uint32_t i = 0; i < constant->m_Count; ++i)
    {
        switch (values[i].m_Type)
        {
            case kFloatType: ++counts.floats; break;
            case kIntType: ++counts.ints; break;
            case kBoolType:
            case kTriggerType: ++counts.bools; break;
            case kPositionType: ++counts.positions; break;
            case kQuaternionType: ++counts.quaternions; break;
            case kScaleType: ++counts.scales; break;
            default: break;
        }
    }
    return counts;
}

// Clears the pointer but not the count, so the owning struct must not be used as an array
// afterwards.
template <class T> void FreeValues(OffsetPtr<T>& data, memory::Allocator& allocator)
{
    if (!data.IsNull())
        allocator.Deallocate(data.Get());
    data.Set(nullptr);
}
} // namespace

// Linear search. The answer counts values of all types, so it is not a slot in a typed array: in a
// float followed by a position, the position is found at 1, although the position array has a
// single element.
int32_t FindValueIndex(const ValueArrayConstant* constant, uint32_t id)
{
    if (constant == nullptr)
        return -1;
    const ValueConstant* values = constant->m_ValueArray.Get();
    for (uint32_t i = 0; i < constant->m_Count; ++i)
        if (values[i].m_ID == id)
            return int32_t(i);
    return -1;
}

// New values are neutral: false, zero, the identity rotation (0, 0, 0, 1) and a scale of one.
ValueArray* CreateValueArray(const ValueArrayConstant* constant, memory::Allocator& allocator)
{
    void* memory = allocator.Allocate(sizeof(ValueArray), 8);
    if (memory == nullptr)
        return nullptr;
    ValueArray* array = new (memory) ValueArray();
    const ValueTypeCounts counts = CountValueTypes(constant);
    // The chain stops at the first failure, leaving later members as the constructor set them. The
    // cast on the int zero states the element type, which template deduction needs to match the
    // array.
    const bool ok = AllocateValues(array->m_BoolValues, array->m_BoolCount, counts.bools, false, 1, allocator) &&
                    AllocateValues(array->m_IntValues, array->m_IntCount, counts.ints, int32_t(0), 4, allocator) &&
                    AllocateValues(array->m_FloatValues, array->m_FloatCount, counts.floats, 0.0f, 4, allocator) &&
                    AllocateValues(array->m_PositionValues, array->m_PositionCount, counts.positions,
                                   math::float4{0, 0, 0, 0}, 16, allocator) &&
                    AllocateValues(array->m_QuaternionValues, array->m_QuaternionCount, counts.quaternions,
                                   math::float4{0, 0, 0, 1}, 16, allocator) &&
                    AllocateValues(array->m_ScaleValues, array->m_ScaleCount, counts.scales, math::float4{1, 1, 1, 1},
                                   16, allocator);
    if (!ok)
    {
        // Works on a partly filled array, because FreeValues skips null pointers.
        DestroyValueArray(array, allocator);
        return nullptr;
    }
    return array;
}

void DestroyValueArray(ValueArray* array, memory::Allocator& allocator)
{
    if (array == nullptr)
        return;
    FreeValues(array->m_BoolValues, allocator);
    FreeValues(array->m_IntValues, allocator);
    FreeValues(array->m_FloatValues, allocator);
    FreeValues(array->m_PositionValues, allocator);
    FreeValues(array->m_QuaternionValues, allocator);
    FreeValues(array->m_ScaleValues, allocator);
    // Comes last, since the struct holds the pointers freed above.
    allocator.Deallocate(array);
}

// Bools are counted but get no flags, so the mask's bool count stays 0 and must not be taken from
// the value array.
ValueArrayMask* CreateValueArrayMask(const ValueArrayConstant* constant, memory::Allocator& allocator)
{
    void* memory = allocator.Allocate(sizeof(ValueArrayMask), 8);
    if (memory == nullptr)
        return nullptr;
    ValueArrayMask* mask = new (memory) ValueArrayMask();
    const ValueTypeCounts counts = CountValueTypes(constant);
    // A typed constant, because a plain 0 would deduce as int and conflict with the uint8_t
    // arrays.
    const uint8_t cleared = 0;
    const bool ok = AllocateValues(mask->m_IntValues, mask->m_IntCount, counts.ints, cleared, 1, allocator) &&
                    AllocateValues(mask->m_FloatValues, mask->m_FloatCount, counts.floats, cleared, 1, allocator) &&
                    AllocateValues(mask->m_PositionValues, mask->m_PositionCount, counts.positions, cleared, 1, allocator) &&
                    AllocateValues(mask->m_QuaternionValues, mask->m_QuaternionCount, counts.quaternions, cleared, 1,
                                   allocator) &&
                    AllocateValues(mask->m_ScaleValues, mask->m_ScaleCount, counts.scales, cleared, 1, allocator);
    if (!ok)
    {
        DestroyValueArrayMask(mask, allocator);
        return nullptr;
    }
    return mask;
}

// Accepts null and a partly built mask, which is how CreateValueArrayMask cleans up after a
// failure.
void DestroyValueArrayMask(ValueArrayMask* mask, memory::Allocator& allocator)
{
    if (mask == nullptr)
        return;
    FreeValues(mask->m_IntValues, allocator);
    FreeValues(mask->m_FloatValues, allocator);
    FreeValues(mask->m_PositionValues, allocator);
    FreeValues(mask->m_QuaternionValues, allocator);
    FreeValues(mask->m_ScaleValues, allocator);
    allocator.Deallocate(mask);
}
} // namespace gaitrix
