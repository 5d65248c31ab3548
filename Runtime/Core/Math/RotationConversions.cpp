// Conversions between rotation matrices, quaternions and Euler angles, and the from-to and look rotations.
#include <cmath>

#include "Runtime/Core/Math/Matrix3x3f.h"

// Moves rotations between matrices, quaternions and Euler angles, and builds them from directions.
// Both matrix sizes end in the one 3x3 extraction routine, and LookRotation converts the result of
// LookRotationMatrix, writing its output only on success. Matrix inputs are expected to be pure
// rotations and FromToRotation's vectors to have unit length, while LookRotationMatrix normalises
// its directions itself.
Matrix3x3f QuaternionToMatrix3x3(const Quaternionf& q)
{
    return Matrix3x3f(QuaternionToMatrix4x4(q));
}

Quaternionf MatrixToQuaternion(const Matrix3x3f& m)
{
    float q[4]; // x, y, z, w
    const float trace = m.Get(0, 0) + m.Get(1, 1) + m.Get(2, 2);
    // For a rotation the trace is 4w² - 1, so this branch has |w| above 0.5 and divides by a root
    // above 1. The identity gives trace 3, root 2 and w = 1.
    if (trace > 0.0f)
    {
        float root = std::sqrt(trace + 1.0f);
        q[3] = 0.5f * root;
        root = 0.5f / root;
        q[0] = (m.Get(2, 1) - m.Get(1, 2)) * root;
        q[1] = (m.Get(0, 2) - m.Get(2, 0)) * root;
        q[2] = (m.Get(1, 0) - m.Get(0, 1)) * root;
    }
    else
    {
        // Start from the largest diagonal element for precision.
        static const int kNext[3] = {1, 2, 0};
        int i = 0;
        if (m.Get(1, 1) > m.Get(0, 0))
            i = 1;
        if (m.Get(2, 2) > m.Get(i, i))
            i = 2;
        const int j = kNext[i];
        const int k = kNext[j];
        // The root is twice the largest of x, y, z and at least 1 for a rotation. A half turn
        // about x, diag(1, -1, -1), gives root 2 and q = (1, 0, 0, 0).
        float root = std::sqrt(m.Get(i, i) - m.Get(j, j) - m.Get(k, k) + 1.0f);
        q[i] = 0.5f * root;
        root = 0.5f / root;
        q[3] = (m.Get(k, j) - m.Get(j, k)) * root;
        q[j] = (m.Get(j, i) + m.Get(i, j)) * root;
        q[k] = (m.Get(k, i) + m.Get(i, k)) * root;
    }
    return Normalize(Quaternionf{q[0], q[1], q[2], q[3]});
}

Quaternionf MatrixToQuaternion(const Matrix4x4f& m)
{
    return MatrixToQuaternion(Matrix3x3f(m));
}

Matrix3x3f EulerToMatrix3x3(const Vector3f& euler)
{
    const float cx = std::cos(euler.x), sx = std::sin(euler.x);
    const float cy = std::cos(euler.y), sy = std::sin(euler.y);
    const float cz = std::cos(euler.z), sz = std::sin(euler.z);
    Matrix3x3f rx, ry, rz;
    rx.SetAxes({1, 0, 0}, {0, cx, sx}, {0, -sx, cx});
    ry.SetAxes({cy, 0, -sy}, {0, 1, 0}, {sy, 0, cy});
    rz.SetAxes({cz, sz, 0}, {-sz, cz, 0}, {0, 0, 1});
    // The same composition as kOrderZXY, the default order of EulerToQuaternion.
    return ry * rx * rz;
}

namespace
{
// a · bᵀ summed into m with the given sign.
void AddOuterProduct(Matrix3x3f& m, const Vector3f& a, const Vector3f& b, float sign)
{
    const float av[3] = {a.x, a.y, a.z};
    const float bv[3] = {b.x, b.y, b.z};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m.Get(r, c) += sign * av[r] * bv[c];
}
} // namespace

Matrix3x3f FromToRotation(const Vector3f& from, const Vector3f& to)
{
    const float e = Dot(from, to);
    Matrix3x3f m;
    if (e > 0.999999f)
        return m;

    if (e < -0.999999f)
    {
        // Opposite vectors: a half turn about an axis perpendicular to `from`.
        Vector3f g = Cross(from, Vector3f{1.0f, 0.0f, 0.0f});
        // Near the x axis the first cross product almost vanishes, so the y axis replaces it.
        if (from.y * from.y + from.z * from.z < 0.000001f)
            g = Cross(from, Vector3f{0.0f, 1.0f, 0.0f});
        g = Normalize(g);
        // from, g and w are perpendicular; w keeps its sign below and the others flip. For from =
        // (1, 0, 0), w is (0, 1, 0) and the result diag(-1, 1, -1).
        const Vector3f w = Cross(g, from);
        m.SetScale(Vector3f{});
        AddOuterProduct(m, w, w, 1.0f);
        AddOuterProduct(m, from, from, -1.0f);
        AddOuterProduct(m, g, g, -1.0f);
        return m;
    }

    const Vector3f v = Cross(from, to);
    // Equals 1 / (1 + e) for unit vectors; the early returns keep Dot(v, v) away from 0. From x to
    // y, e = 0, v = (0, 0, 1) and h = 1, a quarter turn about z.
    const float h = (1.0f - e) / Dot(v, v);
    m.SetScale(Vector3f{e, e, e});
    AddOuterProduct(m, v, v, h);
    m.Get(0, 1) -= v.z;
    m.Get(0, 2) += v.y;
    m.Get(1, 0) += v.z;
    m.Get(1, 2) -= v.x;
    m.Get(2, 0) -= v.y;
    m.Get(2, 1) += v.x;
    return m;
}

bool LookRotationMatrix(const Vector3f& forward, const Vector3f& up, Matrix3x3f& out)
{
    const float kMinLength = 0.00001f;
    // The comparisons are written so that NaN lengths fail as well.
    const float forwardLength = Magnitude(forward);
    if (!(forwardLength >= kMinLength))
    {
        out.SetIdentity();
        return false;
    }
    const Vector3f f = forward / forwardLength;

    Vector3f r = Cross(up, f);
    const float rightLength = Magnitude(r);
    // Fails when up is parallel to forward or too short; up need not be perpendicular.
    if (!(rightLength >= kMinLength))
    {
        out.SetIdentity();
        return false;
    }
    r = r / rightLength;

    const Vector3f u = Cross(f, r);
    if (!(std::fabs(SqrMagnitude(u) - 1.0f) <= 0.000001f))
        return false;

    out.SetAxes(r, u, f);
    return true;
}

bool LookRotation(const Vector3f& forward, const Vector3f& up, Quaternionf& out)
{
    Matrix3x3f m;
    if (!LookRotationMatrix(forward, up, m))
        return false;
    out = MatrixToQuaternion(m);
    return true;
}
