// Value arrays: the description of a set of named, typed values (ValueArrayConstant), the values themselves
// (ValueArray, one array per value type) and a one-flag-per-value mask laid out like them.
#pragma once

#include <cstdint>

#include "Runtime/Animation/Gaitrix/Blobs/OffsetPtrArray.h"
#include "Runtime/Animation/Gaitrix/Math/Float4.h"
#include "Runtime/Core/Blobs/BlobAllocator.h"

namespace gaitrix
{
/// Value type codes; 2 and 5 have no storage, 10 is the unset default.
enum ValueType : uint32_t
{
    kFloatType = 1,
    kIntType = 3,
    kBoolType = 4,
    kPositionType = 6,
    kQuaternionType = 7,
    kScaleType = 8,
    kTriggerType = 9,
    kLastType = 10,
};

struct ValueConstant
{
    static const char* GetTypeString() { return "ValueConstant"; }
    static constexpr uint64_t kBlobMinStoredSize = 16;
    static constexpr bool kBlobDefaultConstruct = true;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ID, "m_ID");
        transfer.Transfer(m_TypeID, "m_TypeID");
        transfer.Transfer(m_Type, "m_Type");
        transfer.Transfer(m_Index, "m_Index");
    }

    uint32_t m_ID = 0;
    uint32_t m_TypeID = 0;
    uint32_t m_Type = kLastType;
    uint32_t m_Index = 0;
};

struct ValueArrayConstant
{
    static const char* GetTypeString() { return "ValueArrayConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(transfer, "m_ValueArray", m_Count, m_ValueArray);
    }

    uint32_t m_Count = 0;
    OffsetPtr<ValueConstant> m_ValueArray;
};

struct ValueArray
{
    static const char* GetTypeString() { return "ValueArray"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(transfer, "m_BoolValues", m_BoolCount, m_BoolValues);
        TransferBlobArray(transfer, "m_IntValues", m_IntCount, m_IntValues);
        TransferBlobArray(transfer, "m_FloatValues", m_FloatCount, m_FloatValues);
        TransferBlobArray(transfer, "m_PositionValues", m_PositionCount, m_PositionValues);
        TransferBlobArray(transfer, "m_QuaternionValues", m_QuaternionCount, m_QuaternionValues);
        TransferBlobArray(transfer, "m_ScaleValues", m_ScaleCount, m_ScaleValues);
    }

    uint32_t m_BoolCount = 0;
    OffsetPtr<bool> m_BoolValues;
    uint32_t m_IntCount = 0;
    OffsetPtr<int32_t> m_IntValues;
    uint32_t m_FloatCount = 0;
    OffsetPtr<float> m_FloatValues;
    uint32_t m_PositionCount = 0;
    OffsetPtr<math::float4> m_PositionValues;
    uint32_t m_QuaternionCount = 0;
    OffsetPtr<math::float4> m_QuaternionValues;
    uint32_t m_ScaleCount = 0;
    OffsetPtr<math::float4> m_ScaleValues;
};

/// One byte flag per int, float, position, quaternion and scale value; bools have no flag. Never serialized.
struct ValueArrayMask
{
    uint32_t m_BoolCount = 0;
    OffsetPtr<uint8_t> m_BoolValues;
    uint32_t m_IntCount = 0;
    OffsetPtr<uint8_t> m_IntValues;
    uint32_t m_FloatCount = 0;
    OffsetPtr<uint8_t> m_FloatValues;
    uint32_t m_PositionCount = 0;
    OffsetPtr<uint8_t> m_PositionValues;
    uint32_t m_QuaternionCount = 0;
    OffsetPtr<uint8_t> m_QuaternionValues;
    uint32_t m_ScaleCount = 0;
    OffsetPtr<uint8_t> m_ScaleValues;
};

/// Position of the first value whose ID is `id`; -1 when there is none or `constant` is null.
int32_t FindValueIndex(const ValueArrayConstant* constant, uint32_t id);

/// A ValueArray laid out for `constant`, every value at its new value; null when memory runs out.
ValueArray* CreateValueArray(const ValueArrayConstant* constant, memory::Allocator& allocator);
void DestroyValueArray(ValueArray* valueArray, memory::Allocator& allocator);
/// A mask laid out for `constant` with every flag cleared; null when memory runs out.
ValueArrayMask* CreateValueArrayMask(const ValueArrayConstant* constant, memory::Allocator& allocator);
void DestroyValueArrayMask(ValueArrayMask* mask, memory::Allocator& allocator);
} // namespace gaitrix
