// BoundsMinMax: an axis-aligned box as minimum and maximum corner; the empty box and point widening.
#pragma once

#include <algorithm>
#include <limits>

#include "Runtime/Core/Math/Vector3f.h"

struct BoundsMinMax
{
    /// Default-constructed boxes are empty: min = +inf, max = -inf, so the first added point becomes the box.
    Vector3f m_Min{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                   std::numeric_limits<float>::infinity()};
    Vector3f m_Max{-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                   -std::numeric_limits<float>::infinity()};

    BoundsMinMax() = default;
    BoundsMinMax(const Vector3f& min, const Vector3f& max) : m_Min(min), m_Max(max) {}

    /// Widens the box per axis to contain p.
    void Encapsulate(const Vector3f& p)
    {
        m_Min = {std::min(m_Min.x, p.x), std::min(m_Min.y, p.y), std::min(m_Min.z, p.z)};
        m_Max = {std::max(m_Max.x, p.x), std::max(m_Max.y, p.y), std::max(m_Max.z, p.z)};
    }

    /// The 8 corners around the bottom face (min.z), then around the top face (max.z).
    void GetCorners(Vector3f out[8]) const
    {
        out[0] = {m_Min.x, m_Min.y, m_Min.z};
        out[1] = {m_Max.x, m_Min.y, m_Min.z};
        out[2] = {m_Max.x, m_Max.y, m_Min.z};
        out[3] = {m_Min.x, m_Max.y, m_Min.z};
        out[4] = {m_Min.x, m_Min.y, m_Max.z};
        out[5] = {m_Max.x, m_Min.y, m_Max.z};
        out[6] = {m_Max.x, m_Max.y, m_Max.z};
        out[7] = {m_Min.x, m_Max.y, m_Max.z};
    }
};
