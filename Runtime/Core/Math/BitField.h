// BitField: a 32-bit mask of layers or flags and its transfer ("m_Bits", version 2).
#pragma once

#include <cstdint>

struct BitField
{
    static const char* GetTypeString() { return "BitField"; }

    uint32_t m_Bits = 0;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_Bits, "m_Bits");
    }

    bool operator==(const BitField& other) const { return m_Bits == other.m_Bits; }
};
