// The compressed stored form of a rotation curve: key times, quaternions and slopes in packed bit vectors.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Animation/Core/Curves/ClipCurves.h"

/// Unsigned integers of `m_BitSize` bits each.
struct PackedIntVector
{
    static const char* GetTypeString() { return "PackedBitVector"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_NumItems, "m_NumItems");
        transfer.Transfer(m_Data, "m_Data");
        transfer.Align();
        transfer.Transfer(m_BitSize, "m_BitSize");
        transfer.Align();
    }
    void Pack(const std::vector<uint32_t>& values);
    /// False (nothing unpacked) when the data does not hold the items.
    bool Unpack(std::vector<uint32_t>& values) const;

    uint32_t m_NumItems = 0;
    std::vector<uint8_t> m_Data;
    uint8_t m_BitSize = 0;
};

/// Quaternions in 32 bits: the largest component's index and sign, the others in 9, 10 and 10 bits.
struct PackedQuatVector
{
    static const char* GetTypeString() { return "PackedBitVector"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_NumItems, "m_NumItems");
        transfer.Transfer(m_Data, "m_Data");
        transfer.Align();
    }
    void Pack(const std::vector<Quaternionf>& values);
    bool Unpack(std::vector<Quaternionf>& values) const;

    uint32_t m_NumItems = 0;
    std::vector<uint8_t> m_Data;
};

/// Floats quantized over [m_Start, m_Start + m_Range].
struct PackedFloatVector
{
    static const char* GetTypeString() { return "PackedBitVector"; }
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
    void Pack(const std::vector<float>& values, uint8_t bitSize);
    bool Unpack(std::vector<float>& values) const;

    uint32_t m_NumItems = 0;
    float m_Range = 0;
    float m_Start = 0;
    std::vector<uint8_t> m_Data;
    uint8_t m_BitSize = 0;
};

struct CompressedAnimationCurve
{
    static const char* GetTypeString() { return "CompressedAnimationCurve"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Path, "m_Path");
        transfer.Align();
        transfer.Transfer(m_Times, "m_Times");
        transfer.Transfer(m_Values, "m_Values");
        transfer.Transfer(m_Slopes, "m_Slopes");
        transfer.Transfer(m_PreInfinity, "m_PreInfinity");
        transfer.Transfer(m_PostInfinity, "m_PostInfinity");
    }

    static CompressedAnimationCurve Compress(const QuaternionCurve& curve);
    /// False, with `curve` keyless, when the item counts disagree or the data cannot hold its items.
    bool Decompress(QuaternionCurve& curve) const;

    std::string m_Path;
    PackedIntVector m_Times;
    PackedQuatVector m_Values;
    PackedFloatVector m_Slopes;
    int32_t m_PreInfinity = 0;
    int32_t m_PostInfinity = 0;
};
