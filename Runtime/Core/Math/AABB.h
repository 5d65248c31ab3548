// AABB: an axis-aligned box as centre and half extent, and its transfer ("m_Center", "m_Extent").
#pragma once

#include "Runtime/Core/Math/Vector3f.h"

struct AABB
{
    static const char* GetTypeString() { return "AABB"; }

    Vector3f m_Center;
    Vector3f m_Extent;

    /// The box with centre and extent all 0 (constant-initialised, so valid before any start-up code).
    static const AABB zero;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Center, "m_Center");
        transfer.Transfer(m_Extent, "m_Extent");
    }

    bool operator==(const AABB& other) const { return m_Center == other.m_Center && m_Extent == other.m_Extent; }

    Vector3f GetMin() const { return m_Center - m_Extent; }
    Vector3f GetMax() const { return m_Center + m_Extent; }

    /// The 8 corners, x varying fastest, then y, then z (corner i takes +e on axis a when bit a of i is set).
    void GetCorners(Vector3f out[8]) const
    {
        for (int i = 0; i < 8; ++i)
            out[i] = {m_Center.x + ((i & 1) ? m_Extent.x : -m_Extent.x),
                      m_Center.y + ((i & 2) ? m_Extent.y : -m_Extent.y),
                      m_Center.z + ((i & 4) ? m_Extent.z : -m_Extent.z)};
    }
};

inline constexpr AABB AABB::zero{};
