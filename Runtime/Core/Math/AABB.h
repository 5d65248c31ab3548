// AABB: an axis-aligned box as centre and half extent, and its transfer ("m_Center", "m_Extent").
#pragma once

#include "Runtime/Core/Math/Vector3f.h"

struct AABB
{
    static const char* GetTypeString() { return "AABB"; }

    Vector3f m_Center;
    Vector3f m_Extent;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Center, "m_Center");
        transfer.Transfer(m_Extent, "m_Extent");
    }

    bool operator==(const AABB& other) const { return m_Center == other.m_Center && m_Extent == other.m_Extent; }
};
