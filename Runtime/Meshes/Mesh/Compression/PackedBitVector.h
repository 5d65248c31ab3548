// Packed bit vectors: items of a fixed number of bits packed back to back, least significant bit first, in a
// byte array. Three kinds: quantized floats over a range, unsigned integers, and quaternions in 32 bits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/Quaternionf.h"

/// ⌈bits × items / 8⌉: the byte size a vector's data must have.
uint64_t PackedBitVectorByteSize(uint32_t bitSize, uint32_t items);

/// Quantized floats: item = start + q × range / (2^bits − 1).
struct PackedFloatArray
{
    static const char* GetTypeString() { return "PackedBitVector"; }

    uint32_t m_NumItems = 0;
    float m_Range = 0.0f;
    float m_Start = 0.0f;
    uint8_t m_BitSize = 0;
    std::vector<uint8_t> m_Data;

    /// Packs `count` elements of `components` floats, `stride` bytes apart; `adjust` widens or narrows the
    /// bit size by the range's magnitude (at least 1 bit stays when the range is positive).
    void PackFloats(const float* values, int components, size_t stride, size_t count, int bitSize, bool adjust);
    /// Unpacks `count` elements (-1: all) from item `firstItem` on, `components` floats each, `stride` bytes
    /// apart. The caller has checked the items exist (IsConsistent and the counts).
    void UnpackFloats(float* destination, int components, size_t stride, uint32_t firstItem, int64_t count) const;
    /// The bit size is at most 32 and the data has exactly the bytes the items need.
    bool IsConsistent() const;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_NumItems, "m_NumItems");
        transfer.Transfer(m_Range, "m_Range");
        transfer.Transfer(m_Start, "m_Start");
        transfer.Transfer(m_Data, "m_Data");
        transfer.Align();
        transfer.Transfer(m_BitSize, "m_BitSize");
        transfer.Align();
    }
};

/// Unsigned integers of the bit length of the largest one.
struct PackedIntArray
{
    static const char* GetTypeString() { return "PackedBitVector"; }

    uint32_t m_NumItems = 0;
    uint8_t m_BitSize = 0;
    std::vector<uint8_t> m_Data;

    void PackInts(const uint32_t* values, size_t count);
    void PackInts(const uint16_t* values, size_t count);
    /// Unpacks every item (masked to the bit size).
    void UnpackInts(uint32_t* destination) const;
    void UnpackInts(uint16_t* destination) const;
    /// Unpacks into 16-bit items (higher bits dropped) and returns the largest item as unpacked, a chunk at a
    /// time: a reader can check the values without a full-width copy.
    uint32_t UnpackIntsLargest(uint16_t* destination) const;
    /// Item `index` (which must exist).
    uint32_t ItemAt(uint32_t index) const;
    bool IsConsistent() const;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_NumItems, "m_NumItems");
        transfer.Transfer(m_Data, "m_Data");
        transfer.Align();
        transfer.Transfer(m_BitSize, "m_BitSize");
        transfer.Align();
    }
};

/// Unit quaternions in 32 bits: a 3-bit selector of the largest component and its sign, the other three in 9,
/// 10 and 10 bits; the largest is rebuilt from them.
struct PackedQuaternionArray
{
    uint32_t m_NumItems = 0;
    std::vector<uint8_t> m_Data;

    void PackQuaternions(const Quaternionf* values, size_t count);
    void UnpackQuaternions(Quaternionf* destination) const;
};
