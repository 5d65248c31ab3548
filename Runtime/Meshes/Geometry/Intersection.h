// Bounds and intersection tests: boxes, spheres, planes, rays and triangles, frustum corners and slices,
// convex polygon clipping and the point sets that shadow fitting uses. Free functions without state.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Math/Vector4f.h"

namespace Quarn
{
class GameObject;
} // namespace Quarn

/// An axis-aligned box as minimum and maximum corner.
struct MinMaxAABB
{
    Vector3f m_Min;
    Vector3f m_Max;
};

/// A plane: a point p is in front when normal . p + d >= 0.
struct Plane
{
    Vector3f normal;
    float d = 0.0f;
    float GetDistanceToPoint(const Vector3f& p) const { return Dot(normal, p) + d; }
};

struct Ray
{
    Vector3f origin;
    Vector3f direction;
};

/// Planes repacked four at a time: for each group, the a, b, c and d of its four planes.
struct OptimizedPlaneGroup
{
    float a[4], b[4], c[4], d[4];
};

/// The bounds of the game object's renderer in the game object's own space; false (zero box) without a
/// renderer or when the renderer's local bounds have zero extent.
bool CalculateRendererBoundsOfGameObject(const Quarn::GameObject& gameObject, AABB& out);

/// The 8 corners of the unit clip cube through m: the near face counter-clockwise from lower left, then the far
/// face; (0, 0, 0) for a corner whose w is within 1e-7 of zero.
void ExtractFrustumCorners(const Matrix4x4f& m, Vector3f out[8]);
/// The corners of the slice between fractions a and b of the way from near to far.
void GetFrustumSliceCorners(const Vector3f corners[8], float a, float b, Vector3f out[8]);
void CalculateFrustumSliceBoundingSphere(const Vector3f slice[8], Vector3f& centre, float& radius);
void CalculateCircumsphere(const Vector3f points[4], Vector3f& centre, float& radius);
/// Apex and the four base corners of a light pyramid of range r.
void GetSpotPyramidPoints(const Matrix4x4f& m, float r, float k, Vector3f out[5]);

/// Clips the convex polygon V[0..n) against the plane into out (room for outCapacity points; a convex n-gon
/// clips to at most n + 1). The crossing points are appended to cap while capCount < capCapacity, so the cap
/// gathers the cut edges of several calls. True when any point remains.
bool ClipPolygonAgainstPlane(int n, const Vector3f* V, const Plane& plane, int& outCount, Vector3f* out,
                             int outCapacity, int& capCount, Vector3f* cap, int capCapacity);
/// Grows box by the projected faces (runs of counts[i] vertices) clipped against plane; x and y clamped to
/// [-1, 1].
void CalculateClippedProjectedBounds(const Vector3f* vertices, const int* counts, int faceCount, const Plane& plane,
                                     const Matrix4x4f& m, MinMaxAABB& box);
/// The points of the slice inside box plus their extrusions along -direction to the box's far side.
void ExtrudeClippedFrustumSlice(const Vector3f slice[8], const Vector3f& direction, const MinMaxAABB& box,
                                std::vector<Vector3f>& out);

float TriangleArea(const Vector3f& a, const Vector3f& b, const Vector3f& c);
/// Both faces count; t is the ray parameter of the hit.
bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c, float& t);

bool IntersectAABBAABB(const AABB& a, const AABB& b);
bool IntersectAABBAABBInclusive(const AABB& a, const AABB& b);
bool IntersectMinMaxAABB(const MinMaxAABB& a, const MinMaxAABB& b);
bool IntersectionMinMaxAABB(const MinMaxAABB& a, const MinMaxAABB& b, MinMaxAABB& out);
bool IntersectAABBSphere(const AABB& box, const Vector3f& centre, float radius);
/// kind: the transform type bits; bit 1 a general matrix, bit 0 uniform scale.
bool IntersectTransformedAABBSphere(const AABB& box, const Matrix4x4f& m, uint32_t kind, const Vector3f& centre,
                                    float radius);
/// False when the box lies entirely behind one plane; true for no planes.
bool IntersectAABBPlanes(const AABB& box, const Plane* planes, int count);
bool IntersectAABBFrustum(const AABB& box, const Plane planes[6]);
/// Tests plane i only when bit i of mask is set.
bool IntersectAABBPlanesMasked(const AABB& box, const Plane* planes, uint32_t mask);
/// Writes ceil(count / 4) groups (the last one repeating the last plane); returns the padded count.
int PrepareOptimizedPlanes(const Plane* planes, int count, OptimizedPlaneGroup* out);
/// False when the box lies entirely behind one of `count` planes packed four at a time; true for none. Every
/// lane of the last group is tested: its spare lanes must hold planes no box fails (PrepareOptimizedPlanes
/// repeats the last plane).
bool IntersectAABBPlanesSoA(const AABB& box, const OptimizedPlaneGroup* groups, int count);
/// False when the sphere lies farther than its radius behind one of the planes; the lanes as above.
bool IntersectSpherePlanesSoA(const Vector3f& centre, float radius, const OptimizedPlaneGroup* groups, int count);
/// How far the point lies behind the plane it is farthest behind; 0 inside all.
float DistanceOutsidePlanes(const Vector3f& p, const Plane* planes, int count);
bool IntersectRayPlane(const Ray& ray, const Plane& plane, float& t);
bool IntersectSegmentPlane(const Vector3f& p, const Vector3f& q, const Plane& plane, Vector3f& out);
