// Construction, products, inversion and scale classification of 4x4 matrices.
#include "Runtime/Core/Math/Matrix4x4f.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
// Writes the rotation of unit q into the upper 3x3 of m (column-major, stride 4).
void WriteRotation(const Quaternionf& q, float* m)
{
    // The diagonal form 1 - (yy + zz) holds only for a unit q. Elements 3, 7, 11 and column 3 stay
    // untouched, so the caller has to fill them. For a quarter turn about z, q = (0, 0, 0.7071,
    // 0.7071), zz and wz are both 1, which gives column 0 = (0, 1, 0) and column 1 = (-1, 0, 0).
    const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    m[0] = 1.0f - (yy + zz);
    m[1] = xy + wz;
    m[2] = xz - wy;
    m[4] = xy - wz;
    m[5] = 1.0f - (xx + zz);
    m[6] = yz + wx;
    m[8] = xz + wy;
    m[9] = yz - wx;
    m[10] = 1.0f - (xx + yy);
}

void ZeroAll(Matrix4x4f& m) { std::fill(m.m_Data, m.m_Data + 16, 0.0f); }
} // namespace

Matrix4x4f& Matrix4x4f::SetIdentity()
{
    ZeroAll(*this);
    m_Data[0] = m_Data[5] = m_Data[10] = m_Data[15] = 1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetScale(const Vector3f& v)
{
    ZeroAll(*this);
    m_Data[0] = v.x;
    m_Data[5] = v.y;
    m_Data[10] = v.z;
    m_Data[15] = 1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTranslate(const Vector3f& v)
{
    SetIdentity();
    m_Data[12] = v.x;
    m_Data[13] = v.y;
    m_Data[14] = v.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetAxes(const Vector3f& xAxis, const Vector3f& yAxis, const Vector3f& zAxis)
{
    return SetAxesAndPosition(Vector3f{}, xAxis, yAxis, zAxis);
}

Matrix4x4f& Matrix4x4f::SetAxesAndPosition(const Vector3f& position, const Vector3f& xAxis, const Vector3f& yAxis,
                                           const Vector3f& zAxis)
{
    const Vector3f columns[4] = {xAxis, yAxis, zAxis, position};
    for (int c = 0; c < 4; ++c)
    {
        m_Data[4 * c + 0] = columns[c].x;
        m_Data[4 * c + 1] = columns[c].y;
        m_Data[4 * c + 2] = columns[c].z;
        m_Data[4 * c + 3] = c == 3 ? 1.0f : 0.0f;
    }
    return *this;
}

Matrix4x4f& Matrix4x4f::SetBasisRows(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    SetIdentity();
    const Vector3f rows[3] = {a, b, c};
    for (int r = 0; r < 3; ++r)
    {
        Get(r, 0) = rows[r].x;
        Get(r, 1) = rows[r].y;
        Get(r, 2) = rows[r].z;
    }
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTranslationRotation(const Vector3f& position, const Quaternionf& rotation)
{
    return SetTRS(position, rotation, Vector3f{1.0f, 1.0f, 1.0f});
}

Matrix4x4f& Matrix4x4f::SetTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale)
{
    // The rotation has to be written first, because the loop scales its columns in place. Scaling
    // columns means the scale acts along the local axes before the turn: with scale (2, 1, 1) and
    // a quarter turn about z, column 0 goes from (0, 1, 0) to (0, 2, 0).
    WriteRotation(rotation, m_Data);
    const float s[3] = {scale.x, scale.y, scale.z};
    for (int c = 0; c < 3; ++c)
    {
        for (int r = 0; r < 3; ++r)
            m_Data[4 * c + r] *= s[c];
        m_Data[4 * c + 3] = 0.0f;
    }
    m_Data[12] = position.x;
    m_Data[13] = position.y;
    m_Data[14] = position.z;
    m_Data[15] = 1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTRInverse(const Vector3f& position, const Quaternionf& rotation)
{
    SetTranslationRotation(Vector3f{}, Conjugate(rotation));
    // MultiplyVector3 reads the inverse rotation just stored in this matrix, so the order of the
    // two calls matters. For a quarter turn about z and position (1, 0, 0), the inverse turn
    // carries (-1, 0, 0) to (0, 1, 0), which becomes column 3.
    const Vector3f t = MultiplyVector3(-position);
    m_Data[12] = t.x;
    m_Data[13] = t.y;
    m_Data[14] = t.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPerspective(float fieldOfView, float aspect, float zNear, float zFar)
{
    const float kTwoPi = 6.28318530717958647692f;
    // Halves the angle and converts degrees to radians: 90 gives 90 · 0.5 / 360 · 2π = π/4, whose
    // cotangent is 1.
    const float cotangent = 1.0f / std::tan(fieldOfView * 0.5f / 360.0f * kTwoPi);
    SetPerspectiveCotan(cotangent, zNear, zFar);
    // Has to follow the call above, which rewrites the whole matrix. An aspect of 2 halves the x
    // scale.
    m_Data[0] = cotangent / aspect;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPerspectiveCotan(float cotangent, float zNear, float zFar)
{
    ZeroAll(*this);
    // Negative when zNear < zFar; the two must differ. The view looks along -z, and depth maps to
    // -1 at the near plane and 1 at the far one: near 1 and far 3 give m22 = -2 and m23 = -3, so z
    // = -1 yields -1 / 1 and z = -3 yields 3 / 3.
    const float depth = zNear - zFar;
    Get(0, 0) = cotangent;
    Get(1, 1) = cotangent;
    Get(2, 2) = (zNear + zFar) / depth;
    Get(2, 3) = 2.0f * zNear * zFar / depth;
    // Puts -z into w, so the perspective division shrinks distant points.
    Get(3, 2) = -1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetFrustum(float left, float right, float top, float bottom, float zNear, float zFar)
{
    ZeroAll(*this);
    const float width = right - left;
    const float height = top - bottom;
    // The sign is opposite to depth in SetPerspectiveCotan; the minus signs below make up for it,
    // and both give the same depth mapping.
    const float depth = zFar - zNear;
    Get(0, 0) = 2.0f * zNear / width;
    Get(0, 2) = (left + right) / width;
    Get(1, 1) = 2.0f * zNear / height;
    Get(1, 2) = (top + bottom) / height;
    Get(2, 2) = -(zNear + zFar) / depth;
    Get(2, 3) = -2.0f * zFar * zNear / depth;
    Get(3, 2) = -1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetOrtho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    ZeroAll(*this);
    const float width = right - left;
    const float height = top - bottom;
    const float depth = zFar - zNear;
    Get(0, 0) = 2.0f / width;
    Get(0, 3) = -(left + right) / width;
    Get(1, 1) = 2.0f / height;
    Get(1, 3) = -(bottom + top) / height;
    // Here w stays 1 and depth is linear: near 1 and far 3 give -z - 2, which is -1 at z = -1 and
    // 1 at z = -3.
    Get(2, 2) = -2.0f / depth;
    Get(2, 3) = -(zNear + zFar) / depth;
    Get(3, 3) = 1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::operator*=(const Matrix4x4f& other)
{
    // This matrix is both input and output, which works because the product is collected in a
    // temporary first.
    MultiplyMatrices4x4(*this, other, *this);
    return *this;
}

Matrix4x4f& Matrix4x4f::Scale(const Vector3f& v)
{
    const float s[3] = {v.x, v.y, v.z};
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 4; ++r)
            m_Data[4 * c + r] *= s[c];
    return *this;
}

Matrix4x4f& Matrix4x4f::Translate(const Vector3f& v)
{
    // Equals this · T(v), so v is in local space. Only column 3 changes and only columns 0-2 are
    // read, so no temporary is needed.
    for (int r = 0; r < 4; ++r)
        m_Data[12 + r] += Get(r, 0) * v.x + Get(r, 1) * v.y + Get(r, 2) * v.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::Transpose()
{
    // Starting at r + 1 visits each pair once; a full column loop would swap every pair back.
    for (int r = 0; r < 4; ++r)
        for (int c = r + 1; c < 4; ++c)
            std::swap(Get(r, c), Get(c, r));
    return *this;
}

float Matrix4x4f::GetDeterminant() const
{
    auto m = [this](int r, int c) { return double(Get(r, c)); };
    // Expansion by the 2x2 minors of the first two rows and of the last two rows.
    const double s0 = m(0, 0) * m(1, 1) - m(1, 0) * m(0, 1);
    const double s1 = m(0, 0) * m(1, 2) - m(1, 0) * m(0, 2);
    const double s2 = m(0, 0) * m(1, 3) - m(1, 0) * m(0, 3);
    const double s3 = m(0, 1) * m(1, 2) - m(1, 1) * m(0, 2);
    const double s4 = m(0, 1) * m(1, 3) - m(1, 1) * m(0, 3);
    const double s5 = m(0, 2) * m(1, 3) - m(1, 2) * m(0, 3);
    const double c5 = m(2, 2) * m(3, 3) - m(3, 2) * m(2, 3);
    const double c4 = m(2, 1) * m(3, 3) - m(3, 1) * m(2, 3);
    const double c3 = m(2, 1) * m(3, 2) - m(3, 1) * m(2, 2);
    const double c2 = m(2, 0) * m(3, 3) - m(3, 0) * m(2, 3);
    const double c1 = m(2, 0) * m(3, 2) - m(3, 0) * m(2, 2);
    const double c0 = m(2, 0) * m(3, 1) - m(3, 0) * m(2, 1);
    // Each minor of the top rows meets the bottom minor over the other two columns: s1 (columns 0,
    // 2) pairs with c4 (columns 1, 3). The minus signs mark odd column permutations. For diag(2,
    // 3, 4, 1) only s0 · c5 = 6 · 4 = 24 remains.
    return float(s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0);
}

Vector3f Matrix4x4f::MultiplyPoint3(const Vector3f& p) const
{
    // There is no division by w, so a projection matrix gives only its undivided x, y, z.
    return MultiplyVector3(p) + GetPosition();
}

Vector3f Matrix4x4f::MultiplyVector3(const Vector3f& v) const
{
    return {m_Data[0] * v.x + m_Data[4] * v.y + m_Data[8] * v.z,
            m_Data[1] * v.x + m_Data[5] * v.y + m_Data[9] * v.z,
            m_Data[2] * v.x + m_Data[6] * v.y + m_Data[10] * v.z};
}

void MultiplyMatrices4x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out)
{
    Matrix4x4f result;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            result.Get(r, c) =
                a.Get(r, 0) * b.Get(0, c) + a.Get(r, 1) * b.Get(1, c) + a.Get(r, 2) * b.Get(2, c) + a.Get(r, 3) * b.Get(3, c);
    out = result;
}

void MultiplyMatrices3x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out)
{
    Matrix4x4f result;
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 4; ++c)
            result.Get(r, c) = a.Get(r, 0) * b.Get(0, c) + a.Get(r, 1) * b.Get(1, c) + a.Get(r, 2) * b.Get(2, c);
        // b's last row counts as (0, 0, 0, 1), so a's translation reaches column 3 alone.
        result.Get(r, 3) += a.Get(r, 3);
    }
    result.Get(3, 0) = result.Get(3, 1) = result.Get(3, 2) = 0.0f;
    result.Get(3, 3) = 1.0f;
    out = result;
}

bool InvertMatrix4x4GaussJordan(const Matrix4x4f& in, Matrix4x4f& out)
{
    // Augmented rows [M | I], exchanged by swapping row pointers.
    float rows[4][8];
    float* r[4];
    for (int i = 0; i < 4; ++i)
    {
        for (int j = 0; j < 4; ++j)
        {
            rows[i][j] = in.Get(i, j);
            rows[i][4 + j] = i == j ? 1.0f : 0.0f;
        }
        r[i] = rows[i];
    }

    for (int column = 0; column < 4; ++column)
    {
        // Picks the largest magnitude left in this column, which limits the growth of rounding
        // errors: for 0, 2, -5, 1 in column 0, row 2 becomes the pivot.
        int pivot = column;
        for (int i = column + 1; i < 4; ++i)
            if (std::fabs(r[i][column]) > std::fabs(r[pivot][column]))
                pivot = i;
        // A largest magnitude of 0 means no remaining row can serve as pivot. The test is exact,
        // so a nearly singular matrix is still inverted.
        if (r[pivot][column] == 0.0f)
        {
            ZeroAll(out);
            return false;
        }
        std::swap(r[column], r[pivot]);

        const float inverse = 1.0f / r[column][column];
        for (int j = 0; j < 8; ++j)
            r[column][j] *= inverse;
        // Clears the column above the pivot as well as below, so the left half ends as the
        // identity without back substitution.
        for (int i = 0; i < 4; ++i)
        {
            if (i == column)
                continue;
            const float factor = r[i][column];
            if (factor == 0.0f)
                continue;
            for (int j = 0; j < 8; ++j)
                r[i][j] -= factor * r[column][j];
        }
    }

    // Reading through r, not rows, follows the row exchanges.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            out.Get(i, j) = r[i][4 + j];
    return true;
}

bool InvertMatrix4x4Affine(const Matrix4x4f& in, Matrix4x4f& out)
{
    auto m = [&in](int r, int c) { return in.Get(r, c); };
    const float products[6] = {m(0, 0) * m(1, 1) * m(2, 2),  m(1, 0) * m(2, 1) * m(0, 2),  m(2, 0) * m(0, 1) * m(1, 2),
                               -m(2, 0) * m(1, 1) * m(0, 2), -m(1, 0) * m(0, 1) * m(2, 2), -m(0, 0) * m(2, 1) * m(1, 2)};
    // Summing the positive and the negative products apart keeps the cancellation to one final addition.
    float positive = 0.0f;
    float negative = 0.0f;
    for (float p : products)
        (p >= 0.0f ? positive : negative) += p;
    const float determinant = positive + negative;
    // Squaring ignores the sign, so mirrored matrices pass. The limit on the determinant is about
    // 3.2e-13: a uniform scale of 0.0001 gives 1e-12 and is inverted, 0.00005 gives 1.25e-13 and
    // is refused.
    if (determinant * determinant < 1e-25f)
    {
        ZeroAll(out);
        return false;
    }

    const float inverseDeterminant = 1.0f / determinant;
    float inverse[3][3];
    inverse[0][0] = (m(1, 1) * m(2, 2) - m(2, 1) * m(1, 2)) * inverseDeterminant;
    inverse[0][1] = -(m(0, 1) * m(2, 2) - m(2, 1) * m(0, 2)) * inverseDeterminant;
    inverse[0][2] = (m(0, 1) * m(1, 2) - m(1, 1) * m(0, 2)) * inverseDeterminant;
    inverse[1][0] = -(m(1, 0) * m(2, 2) - m(2, 0) * m(1, 2)) * inverseDeterminant;
    inverse[1][1] = (m(0, 0) * m(2, 2) - m(2, 0) * m(0, 2)) * inverseDeterminant;
    inverse[1][2] = -(m(0, 0) * m(1, 2) - m(1, 0) * m(0, 2)) * inverseDeterminant;
    inverse[2][0] = (m(1, 0) * m(2, 1) - m(2, 0) * m(1, 1)) * inverseDeterminant;
    inverse[2][1] = -(m(0, 0) * m(2, 1) - m(2, 0) * m(0, 1)) * inverseDeterminant;
    inverse[2][2] = (m(0, 0) * m(1, 1) - m(1, 0) * m(0, 1)) * inverseDeterminant;
    // Copied, like the inverse above, before the first write to out, because m reads from in and
    // both may be the same matrix.
    const float t[3] = {m(0, 3), m(1, 3), m(2, 3)};

    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
            out.Get(r, c) = inverse[r][c];
        // The new translation is the old one negated and sent through the inverse: scale 2 with
        // translation (4, 0, 0) becomes scale 0.5 with (-2, 0, 0).
        out.Get(r, 3) = -(inverse[r][0] * t[0] + inverse[r][1] * t[1] + inverse[r][2] * t[2]);
    }
    out.Get(3, 0) = out.Get(3, 1) = out.Get(3, 2) = 0.0f;
    out.Get(3, 3) = 1.0f;
    return true;
}

bool CompareApproximately(const Matrix4x4f& a, const Matrix4x4f& b, float epsilon)
{
    // The negated <= also rejects NaN differences, which a plain > would let through.
    for (int i = 0; i < 16; ++i)
        if (!(std::fabs(a.m_Data[i] - b.m_Data[i]) <= epsilon))
            return false;
    return true;
}

int ClassifyTransformScale(const Matrix4x4f& matrix, float tolerance)
{
    float lengths[3];
    // Lengths carry no sign, so scale (-1, 1, 1) classifies like (1, 1, 1).
    for (int c = 0; c < 3; ++c)
        lengths[c] = Magnitude(Vector3f{matrix.m_Data[4 * c], matrix.m_Data[4 * c + 1], matrix.m_Data[4 * c + 2]});

    const float shortest = std::min({lengths[0], lengths[1], lengths[2]});
    const float longest = std::max({lengths[0], lengths[1], lengths[2]});
    if (shortest >= 1.0f - tolerance && longest <= 1.0f + tolerance)
        return kTransformScaleNone;
    // Testing for 0 first protects the division. Lengths 2, 2, 2 give ratio 1 and count as
    // uniform; 1, 1, 2 give 2 and do not. A zero-length column ends up as non-uniform, even when
    // all three are zero.
    if (shortest != 0.0f && longest / shortest < 1.0f + tolerance)
        return kTransformScaleUniform;
    return kTransformScaleNonUniform;
}

Matrix4x4f QuaternionToMatrix4x4(const Quaternionf& q)
{
    Matrix4x4f m;
    m.SetTranslationRotation(Vector3f{}, q);
    return m;
}
