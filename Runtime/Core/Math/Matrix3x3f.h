// Matrix3x3f: a column-major 3x3 float matrix (row r, column c at index 3·c + r), its products and
// inversion, and the rotation conversions between 3x3 matrices, quaternions and Euler angles.
#pragma once

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"

struct Matrix3x3f
{
    float m_Data[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

    Matrix3x3f() = default;
    /// The upper-left 3x3 of m.
    explicit Matrix3x3f(const Matrix4x4f& m);

    float& Get(int row, int column) { return m_Data[3 * column + row]; }
    float Get(int row, int column) const { return m_Data[3 * column + row]; }

    Matrix3x3f& SetIdentity();
    /// Diagonal (v.x, v.y, v.z).
    Matrix3x3f& SetScale(const Vector3f& v);
    /// The three vectors as columns 0-2.
    Matrix3x3f& SetAxes(const Vector3f& xAxis, const Vector3f& yAxis, const Vector3f& zAxis);

    /// this = this · other.
    Matrix3x3f& operator*=(const Matrix3x3f& other);
    Matrix3x3f& Transpose();
    float GetDeterminant() const;
    Vector3f MultiplyVector3(const Vector3f& v) const;

    /// Inverse through the 4x4 Gauss-Jordan inverse of the matrix extended by (0, 0, 0, 1). A singular
    /// matrix gives false and leaves all zeros, as the 4x4 inverse does.
    bool Invert();
    /// The inverse, then transposed (the normal matrix); false as Invert.
    bool InvertTranspose();
};

Matrix3x3f operator*(const Matrix3x3f& a, const Matrix3x3f& b);

/// Rotation matrix of the unit quaternion q.
Matrix3x3f QuaternionToMatrix3x3(const Quaternionf& q);
/// Normalised quaternion of a rotation matrix (Shoemake's method).
Quaternionf MatrixToQuaternion(const Matrix3x3f& m);
/// The same from the upper 3x3 of a 4x4 matrix.
Quaternionf MatrixToQuaternion(const Matrix4x4f& m);

/// Rotation matrix of Euler angles (radians) in the default order: Ry · Rx · Rz.
Matrix3x3f EulerToMatrix3x3(const Vector3f& euler);

/// The rotation R with R · from = to, for unit vectors.
Matrix3x3f FromToRotation(const Vector3f& from, const Vector3f& to);

/// Rotation whose columns are right, up and forward for the given forward and up directions. A forward or
/// right axis shorter than 0.00001 gives identity and false; a result that is not orthonormal gives false
/// and leaves `out` unwritten.
bool LookRotationMatrix(const Vector3f& forward, const Vector3f& up, Matrix3x3f& out);
/// LookRotationMatrix as a quaternion; on failure `out` is not written.
bool LookRotation(const Vector3f& forward, const Vector3f& up, Quaternionf& out);
