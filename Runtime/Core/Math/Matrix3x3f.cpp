// Construction, products and inversion of 3x3 matrices.
#include "Runtime/Core/Math/Matrix3x3f.h"

#include <algorithm>
#include <utility>

Matrix3x3f::Matrix3x3f(const Matrix4x4f& m)
{
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            Get(r, c) = m.Get(r, c);
}

Matrix3x3f& Matrix3x3f::SetIdentity()
{
    return SetScale(Vector3f{1.0f, 1.0f, 1.0f});
}

Matrix3x3f& Matrix3x3f::SetScale(const Vector3f& v)
{
    std::fill(m_Data, m_Data + 9, 0.0f);
    // With index 3 * column + row, the diagonal sits at 0, 4 and 8.
    m_Data[0] = v.x;
    m_Data[4] = v.y;
    m_Data[8] = v.z;
    return *this;
}

Matrix3x3f& Matrix3x3f::SetAxes(const Vector3f& xAxis, const Vector3f& yAxis, const Vector3f& zAxis)
{
    // Each axis fills three consecutive floats, one column, so multiplying (1, 0, 0) by the matrix
    // yields xAxis.
    const Vector3f columns[3] = {xAxis, yAxis, zAxis};
    for (int c = 0; c < 3; ++c)
    {
        m_Data[3 * c + 0] = columns[c].x;
        m_Data[3 * c + 1] = columns[c].y;
        m_Data[3 * c + 2] = columns[c].z;
    }
    return *this;
}

Matrix3x3f operator*(const Matrix3x3f& a, const Matrix3x3f& b)
{
    // The product is built in a separate object, so operator*= can assign it to one of its own
    // operands without overwriting elements still to be read.
    Matrix3x3f result;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            result.Get(r, c) = a.Get(r, 0) * b.Get(0, c) + a.Get(r, 1) * b.Get(1, c) + a.Get(r, 2) * b.Get(2, c);
    return result;
}

Matrix3x3f& Matrix3x3f::operator*=(const Matrix3x3f& other)
{
    *this = *this * other;
    return *this;
}

Matrix3x3f& Matrix3x3f::Transpose()
{
    std::swap(Get(0, 1), Get(1, 0));
    std::swap(Get(0, 2), Get(2, 0));
    std::swap(Get(1, 2), Get(2, 1));
    return *this;
}

float Matrix3x3f::GetDeterminant() const
{
    // Cofactor expansion along row 0. A diagonal of 2, 3, 4 gives 24; a mirroring matrix gives a
    // negative value.
    return Get(0, 0) * (Get(1, 1) * Get(2, 2) - Get(2, 1) * Get(1, 2)) -
           Get(0, 1) * (Get(1, 0) * Get(2, 2) - Get(2, 0) * Get(1, 2)) +
           Get(0, 2) * (Get(1, 0) * Get(2, 1) - Get(2, 0) * Get(1, 1));
}

Vector3f Matrix3x3f::MultiplyVector3(const Vector3f& v) const
{
    return {m_Data[0] * v.x + m_Data[3] * v.y + m_Data[6] * v.z,
            m_Data[1] * v.x + m_Data[4] * v.y + m_Data[7] * v.z,
            m_Data[2] * v.x + m_Data[5] * v.y + m_Data[8] * v.z};
}

bool Matrix3x3f::Invert()
{
    // The loop fills only the 3x3 part, so the last row and column depend on the default
    // Matrix4x4f holding (0, 0, 0, 1) there.
    Matrix4x4f extended;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            extended.Get(r, c) = Get(r, c);
    // The result is copied back even on failure, so a caller that still needs a singular matrix
    // must keep its own copy.
    const bool inverted = InvertMatrix4x4GaussJordan(extended, extended);
    *this = Matrix3x3f(extended);
    return inverted;
}

bool Matrix3x3f::InvertTranspose()
{
    // Normals stay perpendicular to their surface under uneven scale this way: scale (2, 1, 1)
    // becomes (0.5, 1, 1). On failure the transpose merely swaps zeros.
    const bool inverted = Invert();
    Transpose();
    return inverted;
}
