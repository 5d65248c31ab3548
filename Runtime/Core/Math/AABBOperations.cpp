// Bounding-box operations over centre/extent and min/max boxes.
#include "Runtime/Core/Math/AABBOperations.h"

#include <cmath>

#include "Runtime/Core/Math/Matrix3x3f.h"

namespace
{
float Component(const Vector3f& v, int axis)
{
    // Any axis other than 0 or 1 reads z, so callers keep to 0..2.
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

/// Extent of a box whose axes are mapped by the 3x3 matrix with elements get(row, column).
template <class Getter> Vector3f RotatedExtent(const Vector3f& e, Getter get)
{
    Vector3f out;
    float* dst[3] = {&out.x, &out.y, &out.z};
    // Taking each product's absolute value picks the corner reaching farthest along that output
    // axis. Extent (1, 1, 0) turned 45 degrees about z gives 0.707 + 0.707 = 1.414 on x.
    for (int r = 0; r < 3; ++r)
        *dst[r] = std::fabs(get(r, 0) * e.x) + std::fabs(get(r, 1) * e.y) + std::fabs(get(r, 2) * e.z);
    return out;
}

AABB RotateAABB(const Vector3f& centre, const Vector3f& extent, const Matrix3x3f& r)
{
    // The centre turns about the origin, not in place, so callers apply the position themselves.
    return {r.MultiplyVector3(centre), RotatedExtent(extent, [&r](int row, int col) { return r.Get(row, col); })};
}
} // namespace

float SqrDistanceToAABB(const Vector3f& p, const AABB& box)
{
    float sum = 0.0f;
    for (int a = 0; a < 3; ++a)
    {
        // Signed offset from the centre: d = -5 with e = 2 adds (-5 + 2)² = 9, while d within [-e,
        // e] adds nothing.
        const float d = Component(p, a) - Component(box.m_Center, a);
        const float e = Component(box.m_Extent, a);
        if (d < -e)
            sum += (d + e) * (d + e);
        else if (d > e)
            sum += (d - e) * (d - e);
    }
    return sum;
}

AABB TransformAABB(const AABB& box, const Matrix4x4f& m)
{
    // Translation moves only the centre; the extent reads just the 3x3 part.
    return {m.MultiplyPoint3(box.m_Center),
            RotatedExtent(box.m_Extent, [&m](int row, int col) { return m.Get(row, col); })};
}

AABB TransformAABB(const AABB& box, const Vector3f& position, const Quaternionf& rotation)
{
    AABB out = RotateAABB(box.m_Center, box.m_Extent, QuaternionToMatrix3x3(rotation));
    out.m_Center += position;
    return out;
}

AABB InverseTransformAABB(const AABB& box, const Vector3f& position, const Quaternionf& rotation)
{
    // Undoes the pose in reverse order, subtracting before rotating. The conjugate is the inverse
    // rotation only for a unit quaternion.
    return RotateAABB(box.m_Center - position, box.m_Extent, QuaternionToMatrix3x3(Conjugate(rotation)));
}

BoundsMinMax TransformAABBByCorners(const BoundsMinMax& box, const Matrix4x4f& m)
{
    Vector3f corners[8];
    box.GetCorners(corners);
    BoundsMinMax out;
    // Any corner may become an extreme after rotation, so all eight are needed.
    for (const Vector3f& corner : corners)
        out.Encapsulate(m.MultiplyPoint3(corner));
    return out;
}

AABB TransformAABBSlow(const AABB& box, const Matrix4x4f& m)
{
    Vector3f corners[8];
    box.GetCorners(corners);
    BoundsMinMax bounds;
    for (const Vector3f& corner : corners)
        bounds.Encapsulate(m.MultiplyPoint3(corner));
    // Min 2 and max 6 on an axis give centre 4 and extent 2.
    return {(bounds.m_Max + bounds.m_Min) * 0.5f, (bounds.m_Max - bounds.m_Min) * 0.5f};
}

bool IsContainedInAABB(const AABB& inner, const AABB& outer)
{
    const Vector3f innerMin = inner.GetMin(), innerMax = inner.GetMax();
    const Vector3f outerMin = outer.GetMin(), outerMax = outer.GetMax();
    for (int a = 0; a < 3; ++a)
        if (Component(innerMin, a) < Component(outerMin, a) || Component(innerMax, a) > Component(outerMax, a))
            return false;
    return true;
}
