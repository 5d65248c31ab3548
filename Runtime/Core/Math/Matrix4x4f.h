// Matrix4x4f: a column-major 4x4 float matrix (row r, column c at index 4·c + r) and its transfer, which
// stores the sixteen elements "e00" ... "e33" ("e" + row + column) row by row; its construction of
// transform and projection matrices, products, inversion and scale classification. Points are column
// vectors (p' = M · p) and the translation is column 3.
#pragma once

#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"

struct Matrix4x4f
{
    static const char* GetTypeString() { return "Matrix4x4f"; }

    float m_Data[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& Get(int row, int column) { return m_Data[4 * column + row]; }
    float Get(int row, int column) const { return m_Data[4 * column + row]; }

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        static const char* const kNames[16] = {"e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13",
                                               "e20", "e21", "e22", "e23", "e30", "e31", "e32", "e33"};
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                transfer.Transfer(Get(row, column), kNames[4 * row + column]);
    }

    bool operator==(const Matrix4x4f& other) const
    {
        for (int i = 0; i < 16; ++i)
            if (m_Data[i] != other.m_Data[i])
                return false;
        return true;
    }

    // Construction: each writes all sixteen elements.
    Matrix4x4f& SetIdentity();
    /// Diagonal (v.x, v.y, v.z, 1).
    Matrix4x4f& SetScale(const Vector3f& v);
    /// Identity with translation v.
    Matrix4x4f& SetTranslate(const Vector3f& v);
    /// The three axes as columns 0-2, no translation.
    Matrix4x4f& SetAxes(const Vector3f& xAxis, const Vector3f& yAxis, const Vector3f& zAxis);
    /// The three axes as columns 0-2 and `position` as the translation.
    Matrix4x4f& SetAxesAndPosition(const Vector3f& position, const Vector3f& xAxis, const Vector3f& yAxis,
                                   const Vector3f& zAxis);
    /// The three vectors as rows 0-2 of the upper 3x3, no translation.
    Matrix4x4f& SetBasisRows(const Vector3f& a, const Vector3f& b, const Vector3f& c);
    /// T(position) · R(rotation).
    Matrix4x4f& SetTranslationRotation(const Vector3f& position, const Quaternionf& rotation);
    /// T(position) · R(rotation) · S(scale).
    Matrix4x4f& SetTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale);
    /// The inverse of T(position) · R(rotation): R(conjugate rotation) · T(−position).
    Matrix4x4f& SetTRInverse(const Vector3f& position, const Quaternionf& rotation);
    /// Perspective projection from the vertical field of view in degrees.
    Matrix4x4f& SetPerspective(float fieldOfView, float aspect, float zNear, float zFar);
    /// Perspective projection with m00 = m11 = cotangent.
    Matrix4x4f& SetPerspectiveCotan(float cotangent, float zNear, float zFar);
    /// Off-centre perspective projection; note the parameter order (top before bottom).
    Matrix4x4f& SetFrustum(float left, float right, float top, float bottom, float zNear, float zFar);
    /// Orthographic projection.
    Matrix4x4f& SetOrtho(float left, float right, float bottom, float top, float zNear, float zFar);

    // Operations.
    /// this = this · other.
    Matrix4x4f& operator*=(const Matrix4x4f& other);
    /// Columns 0, 1, 2 (all four rows) multiplied by v.x, v.y, v.z.
    Matrix4x4f& Scale(const Vector3f& v);
    /// Column 3 += M · (v, 0) over all four rows.
    Matrix4x4f& Translate(const Vector3f& v);
    Matrix4x4f& Transpose();
    /// Computed in double precision.
    float GetDeterminant() const;

    /// M · (p, 1) using the affine part.
    Vector3f MultiplyPoint3(const Vector3f& p) const;
    /// The upper 3x3 times v.
    Vector3f MultiplyVector3(const Vector3f& v) const;
    Vector3f GetPosition() const { return {m_Data[12], m_Data[13], m_Data[14]}; }
};

/// out = a · b (out may be a or b).
void MultiplyMatrices4x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out);
/// out = a · b using only the affine parts; out's last row is (0, 0, 0, 1) (out may be a or b).
void MultiplyMatrices3x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out);

/// General inverse by Gauss-Jordan elimination with partial pivoting. A zero pivot (singular matrix)
/// gives false and an all-zero output. `out` may be `in`.
bool InvertMatrix4x4GaussJordan(const Matrix4x4f& in, Matrix4x4f& out);
/// Inverse of an affine matrix through the cofactors of its upper 3x3. A determinant whose square is
/// below 1e-25 gives false and an all-zero output. `out` may be `in`.
bool InvertMatrix4x4Affine(const Matrix4x4f& in, Matrix4x4f& out);

/// True when all sixteen elements differ by at most epsilon.
bool CompareApproximately(const Matrix4x4f& a, const Matrix4x4f& b, float epsilon);

/// Scale kinds of a transform matrix, from the lengths of its first three columns.
enum TransformScaleClass : int
{
    kTransformScaleNone = 0,
    kTransformScaleUniform = 1,
    kTransformScaleNonUniform = 2,
};
/// 0 when all column lengths lie within 1 ± tolerance, 1 for a uniform scale (longest / shortest below
/// 1 + tolerance, shortest not 0), else 2. Renderers use tolerance 0.00001.
int ClassifyTransformScale(const Matrix4x4f& matrix, float tolerance);

/// Rotation-only matrix of the unit quaternion q.
Matrix4x4f QuaternionToMatrix4x4(const Quaternionf& q);
