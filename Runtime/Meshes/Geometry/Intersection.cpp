/*
 * Turns matrices into frustum corners, slices the frustum, fits spheres around slices and clips
 * faces against planes, beside plain overlap tests. ClipPolygonAgainstPlane is the shared core of
 * the clipping: it gets its crossing points from IntersectSegmentPlane and serves both the
 * projected bounds and the extruded slice. The slice functions index corners by fixed numbers, so
 * they depend on the order that ExtractFrustumCorners writes. The box tests against planes can
 * accept a box just outside a corner of the volume, but do not reject one that reaches in.
 */
#include "Runtime/Meshes/Geometry/Intersection.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Math/AABBOperations.h"

namespace
{
// Corners i and i + 4 differ only in z. GetFrustumSliceCorners pairs them that way, and the face
// table in ExtrudeClippedFrustumSlice relies on the same order.
const Vector3f kFrustumCubeCorners[8] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                         {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};

Vector3f ProjectPointOrZero(const Matrix4x4f& m, const Vector3f& p)
{
    const float x = m.Get(0, 0) * p.x + m.Get(0, 1) * p.y + m.Get(0, 2) * p.z + m.Get(0, 3);
    const float y = m.Get(1, 0) * p.x + m.Get(1, 1) * p.y + m.Get(1, 2) * p.z + m.Get(1, 3);
    const float z = m.Get(2, 0) * p.x + m.Get(2, 1) * p.y + m.Get(2, 2) * p.z + m.Get(2, 3);
    const float w = m.Get(3, 0) * p.x + m.Get(3, 1) * p.y + m.Get(3, 2) * p.z + m.Get(3, 3);
    if (std::fabs(w) > 1e-7f)
        return {x / w, y / w, z / w};
    return {0.0f, 0.0f, 0.0f};
}

Vector3f MatrixColumn(const Matrix4x4f& m, int column)
{
    return {m.Get(0, column), m.Get(1, column), m.Get(2, column)};
}

double Det3(double a, double b, double c, double d, double e, double f, double g, double h, double i)
{
    return a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
}

/// Determinant of the 4x4 matrix whose rows are rows[0..3], by expansion along the first row.
double Det4(const double rows[4][4])
{
    double result = 0.0;
    for (int column = 0; column < 4; ++column)
    {
        double minor[9];
        int k = 0;
        for (int r = 1; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                if (c != column)
                    minor[k++] = rows[r][c];
        const double sign = (column & 1) ? -1.0 : 1.0;
        result += sign * rows[0][column] *
                  Det3(minor[0], minor[1], minor[2], minor[3], minor[4], minor[5], minor[6], minor[7], minor[8]);
    }
    return result;
}

/// Slab test of the ray p - t * d (t in [0, 1e30]) against the box; the exit parameter when it meets it.
bool RayExitFromBox(const Vector3f& p, const Vector3f& d, const MinMaxAABB& box, float& exit)
{
    float tMin = 0.0f;
    float tMax = 1e30f;
    const float origin[3] = {p.x, p.y, p.z};
    const float direction[3] = {-d.x, -d.y, -d.z};
    const float lo[3] = {box.m_Min.x, box.m_Min.y, box.m_Min.z};
    const float hi[3] = {box.m_Max.x, box.m_Max.y, box.m_Max.z};
    for (int axis = 2; axis >= 0; --axis)
    {
        // A ray parallel to this slab never crosses its faces, so position alone decides and a
        // division by almost zero is avoided.
        if (std::fabs(direction[axis]) < 1e-10f)
        {
            if (origin[axis] < lo[axis] || origin[axis] > hi[axis])
                return false;
            continue;
        }
        float t0 = (lo[axis] - origin[axis]) / direction[axis];
        float t1 = (hi[axis] - origin[axis]) / direction[axis];
        if (t0 > t1)
            std::swap(t0, t1);
        tMin = std::max(tMin, t0);
        tMax = std::min(tMax, t1);
        if (tMin > tMax)
            return false;
    }
    if (tMax < 0.0f)
        return false;
    exit = tMax;
    return true;
}
} // namespace

void ExtractFrustumCorners(const Matrix4x4f& m, Vector3f out[8])
{
    for (int i = 0; i < 8; ++i)
        out[i] = ProjectPointOrZero(m, kFrustumCubeCorners[i]);
}

// Works edge by edge: with z 1 near and 11 far, a = 0.2 and b = 0.5 give z 3 and 6. out must not
// be corners itself, because out[k] is written before corners[k] is read again.
void GetFrustumSliceCorners(const Vector3f corners[8], float a, float b, Vector3f out[8])
{
    for (int k = 0; k < 4; ++k)
    {
        out[k] = corners[k] * (1.0f - a) + corners[k + 4] * a;
        out[k + 4] = corners[k] * (1.0f - b) + corners[k + 4] * b;
    }
}

// Gets the sphere from ratios of determinants. The points must not lie in one plane, as detA is
// then zero and is divided by. For the unit points on x, y and z followed by the origin, detA and
// detX are 1 and detC is 0, so the centre is (0.5, 0.5, 0.5) and the radius sqrt(0.75).
void CalculateCircumsphere(const Vector3f points[4], Vector3f& centre, float& radius)
{
    double a[4][4], dx[4][4], dy[4][4], dz[4][4], c[4][4];
    for (int i = 0; i < 4; ++i)
    {
        const double x = points[i].x, y = points[i].y, z = points[i].z;
        const double sq = x * x + y * y + z * z;
        const double rowA[4] = {x, y, z, 1.0}, rowX[4] = {sq, y, z, 1.0}, rowY[4] = {x, sq, z, 1.0},
                     rowZ[4] = {x, y, sq, 1.0}, rowC[4] = {sq, x, y, z};
        std::copy(rowA, rowA + 4, a[i]);
        std::copy(rowX, rowX + 4, dx[i]);
        std::copy(rowY, rowY + 4, dy[i]);
        std::copy(rowZ, rowZ + 4, dz[i]);
        std::copy(rowC, rowC + 4, c[i]);
    }
    const float detA = float(Det4(a));
    const float detX = float(Det4(dx)), detY = float(Det4(dy)), detZ = float(Det4(dz)), detC = float(Det4(c));
    const double scale = 0.5 / double(detA);
    centre = {float(detX * scale), float(detY * scale), float(detZ * scale)};
    radius = std::sqrt(SqrMagnitude(centre) - detC / detA);
}

void CalculateFrustumSliceBoundingSphere(const Vector3f slice[8], Vector3f& centre, float& radius)
{
    const Vector3f& s0 = slice[0];
    const Vector3f& s3 = slice[3];
    const Vector3f& s5 = slice[5];
    const Vector3f& s7 = slice[7];
    // Corners 5 and 7 are opposite corners of the far face, so c is its middle. With a far face of
    // 8 by 6, r2 is 25; a near corner at (-2, -1.5) from the axis and 2 away in depth has 10.25
    // and fits.
    Vector3f c = (s5 + s7) * 0.5f;
    float r2 = SqrMagnitude(s5 - c);
    if (SqrMagnitude(s0 - c) <= r2 && SqrMagnitude(s3 - c) <= r2)
    {
        centre = c;
        radius = std::sqrt(r2);
        return;
    }
    c = (s0 + s3) * 0.5f;
    r2 = SqrMagnitude(s0 - c);
    if (SqrMagnitude(s5 - c) <= r2 && SqrMagnitude(s7 - c) <= r2)
    {
        centre = c;
        radius = std::sqrt(r2);
        return;
    }
    const Vector3f points[4] = {s0, s3, s5, s7};
    CalculateCircumsphere(points, centre, radius);
}

void GetSpotPyramidPoints(const Matrix4x4f& m, float r, float k, Vector3f out[5])
{
    const Vector3f x = MatrixColumn(m, 0), y = MatrixColumn(m, 1), z = MatrixColumn(m, 2);
    const Vector3f t = m.GetPosition();
    // s is half the base's side: r = 10 and k = 2 put the corners 5 units either way along x and
    // y. k must not be 0. The columns keep their length, so scale in m stretches the pyramid.
    const float s = r / k;
    const Vector3f base = t + z * r;
    out[0] = t;
    out[1] = base - x * s - y * s;
    out[2] = base + x * s - y * s;
    out[3] = base + x * s + y * s;
    out[4] = base - x * s + y * s;
}

// Solves for the t at which p + pq * t lies on the plane. With normal (0, 1, 0), d = -2 and y
// running from 0 to 8, t is 2 / 8 = 0.25. A segment parallel to the plane gives false even when it
// lies in it, and out then stays untouched.
bool IntersectSegmentPlane(const Vector3f& p, const Vector3f& q, const Plane& plane, Vector3f& out)
{
    const Vector3f pq = q - p;
    const float m = Dot(plane.normal, pq);
    if (std::fabs(m) <= 1e-6f)
        return false;
    const float t = (-Dot(plane.normal, p) - plane.d) / m;
    if (t < 0.0f || t > 1.0f)
        return false;
    out = p + pq * t;
    return true;
}

// Walks the edges a to b and emits what each adds up to its end, which keeps the polygon's order.
// A square cut through the middle gives two points for the entering edge, one for the inner edge
// and one for the leaving edge. out must not overlap V, which is still being read.
bool ClipPolygonAgainstPlane(int n, const Vector3f* V, const Plane& plane, int& outCount, Vector3f* out,
                             int outCapacity, int& capCount, Vector3f* cap, int capCapacity)
{
    outCount = 0;
    if (n <= 2)
        return false;
    auto emit = [&](const Vector3f& p) {
        if (outCount < outCapacity)
            out[outCount++] = p;
    };
    // capCount is not reset here, so the caller sets it to 0 before the first face. Points beyond
    // the capacity are dropped without a sign.
    auto addToCap = [&](const Vector3f& p) {
        if (cap != nullptr && capCount < capCapacity)
            cap[capCount++] = p;
    };
    for (int k = 0; k < n; ++k)
    {
        const Vector3f& a = V[k];
        const Vector3f& b = V[(k + 1) % n];
        const bool aInside = plane.GetDistanceToPoint(a) >= 0.0f;
        const bool bInside = plane.GetDistanceToPoint(b) >= 0.0f;
        Vector3f crossing;
        if (aInside && bInside)
            emit(b);
        else if (aInside)
        {
            if (IntersectSegmentPlane(a, b, plane, crossing))
            {
                emit(crossing);
                addToCap(crossing);
            }
        }
        else if (bInside)
        {
            if (IntersectSegmentPlane(a, b, plane, crossing))
            {
                emit(crossing);
                addToCap(crossing);
            }
            emit(b);
        }
    }
    return outCount > 0;
}

// The box is only grown before the final clamp, so the caller has to set it first. Clipping comes
// before projection, so cut-off parts do not widen the bounds.
void CalculateClippedProjectedBounds(const Vector3f* vertices, const int* counts, int faceCount, const Plane& plane,
                                     const Matrix4x4f& m, MinMaxAABB& box)
{
    constexpr int kMaxFaceVertices = 16;
    Vector3f clipped[kMaxFaceVertices + 1];
    int start = 0;
    for (int face = 0; face < faceCount; ++face)
    {
        const int count = counts[face];
        int clippedCount = 0;
        int capCount = 0;
        // A face with more than 16 vertices adds nothing, but start still moves past it, so the
        // faces after it are read from the right place.
        if (count <= kMaxFaceVertices)
            ClipPolygonAgainstPlane(count, vertices + start, plane, clippedCount, clipped, kMaxFaceVertices + 1,
                                    capCount, nullptr, 0);
        for (int i = 0; i < clippedCount; ++i)
        {
            const Vector3f p = ProjectPointOrZero(m, clipped[i]);
            box.m_Min = {std::min(box.m_Min.x, p.x), std::min(box.m_Min.y, p.y), std::min(box.m_Min.z, p.z)};
            box.m_Max = {std::max(box.m_Max.x, p.x), std::max(box.m_Max.y, p.y), std::max(box.m_Max.z, p.z)};
        }
        start += count;
    }
    // Each side is only pulled in, so bounds wholly off to one side end reversed: x from 1.5 to 2
    // becomes 1.5 to 1. z is not clamped.
    box.m_Min.x = std::max(box.m_Min.x, -1.0f);
    box.m_Min.y = std::max(box.m_Min.y, -1.0f);
    box.m_Max.x = std::min(box.m_Max.x, 1.0f);
    box.m_Max.y = std::min(box.m_Max.y, 1.0f);
}

void ExtrudeClippedFrustumSlice(const Vector3f slice[8], const Vector3f& direction, const MinMaxAABB& box,
                                std::vector<Vector3f>& out)
{
    // Six quads clipped by six planes: each plane adds at most one vertex per face and one cap face.
    constexpr int kMaxFaces = 12;
    constexpr int kMaxVertices = 24;
    struct Face
    {
        Vector3f points[kMaxVertices];
        int count = 0;
    };
    Face faces[kMaxFaces];
    int faceCount = 0;
    const int quads[6][4] = {{0, 1, 2, 3}, {7, 6, 5, 4}, {0, 3, 7, 4}, {1, 5, 6, 2}, {4, 5, 1, 0}, {6, 7, 3, 2}};
    for (const auto& quad : quads)
    {
        Face& face = faces[faceCount++];
        for (int i = 0; i < 4; ++i)
            face.points[i] = slice[quad[i]];
        face.count = 4;
    }
    const Plane planes[6] = {{{0, 1, 0}, -box.m_Min.y}, {{0, -1, 0}, box.m_Max.y}, {{1, 0, 0}, -box.m_Min.x},
                             {{-1, 0, 0}, box.m_Max.x}, {{0, 0, 1}, -box.m_Min.z}, {{0, 0, -1}, box.m_Max.z}};
    for (int p = 0; p < 6; ++p)
    {
        Face cap;
        int kept = 0;
        for (int f = 0; f < faceCount; ++f)
        {
            // Clipping needs a separate output face. kept never passes f, so writing back does not
            // touch faces still to be read.
            Face clipped;
            if (ClipPolygonAgainstPlane(faces[f].count, faces[f].points, planes[p], clipped.count, clipped.points,
                                        kMaxVertices, cap.count, cap.points, kMaxVertices))
                faces[kept++] = clipped;
        }
        faceCount = kept;
        // The cap lets later planes cut the surface that this plane opened. Without caps, a box
        // wholly inside the slice would lose every face and give no points. After the last plane
        // nothing more is cut.
        if (p < 5 && cap.count > 0 && faceCount < kMaxFaces)
            faces[faceCount++] = cap;
    }
    if (faceCount == 0)
        return;
    size_t total = 0;
    for (int f = 0; f < faceCount; ++f)
        total += size_t(faces[f].count);
    // Room for each point and its extrusion: a slice wholly inside the box has 6 * 4 = 24 points
    // and up to 48 entries. Corners shared by faces are repeated, and earlier contents of out
    // stay.
    out.reserve(out.size() + 2 * total);
    for (int f = 0; f < faceCount; ++f)
        for (int i = 0; i < faces[f].count; ++i)
        {
            const Vector3f& p = faces[f].points[i];
            out.push_back(p);
            float exit = 0.0f;
            if (RayExitFromBox(p, direction, box, exit))
                out.push_back(p - direction * exit);
        }
}

float TriangleArea(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    return 0.5f * Magnitude(Cross(b - a, c - a));
}

// Solves for the hit as a + e1 * u + e2 * v. Dividing by the signed det keeps the same ranges of u
// and v for both faces. t counts in lengths of direction: at length 2, a hit 10 units away gives
// 5. t is written only on a hit.
bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c, float& t)
{
    const Vector3f e1 = b - a, e2 = c - a;
    const Vector3f p = Cross(ray.direction, e2);
    const float det = Dot(e1, p);
    if (std::fabs(det) < 1e-6f)
        return false;
    const Vector3f s = ray.origin - a;
    const float u = Dot(s, p) / det;
    if (u < 0.0f || u > 1.0f)
        return false;
    const Vector3f q = Cross(s, e1);
    const float v = Dot(ray.direction, q) / det;
    if (v < 0.0f || u + v > 1.0f)
        return false;
    const float hit = Dot(e2, q) / det;
    if (hit < 0.0f)
        return false;
    t = hit;
    return true;
}

// Touching boxes do not meet here: centres 2 apart on x with extents 1 and 1 fail 2 < 2.
// IntersectAABBAABBInclusive accepts them.
bool IntersectAABBAABB(const AABB& a, const AABB& b)
{
    const Vector3f d = a.m_Center - b.m_Center;
    return std::fabs(d.x) < a.m_Extent.x + b.m_Extent.x && std::fabs(d.y) < a.m_Extent.y + b.m_Extent.y &&
           std::fabs(d.z) < a.m_Extent.z + b.m_Extent.z;
}

bool IntersectAABBAABBInclusive(const AABB& a, const AABB& b)
{
    const Vector3f d = a.m_Center - b.m_Center;
    return std::fabs(d.x) <= a.m_Extent.x + b.m_Extent.x && std::fabs(d.y) <= a.m_Extent.y + b.m_Extent.y &&
           std::fabs(d.z) <= a.m_Extent.z + b.m_Extent.z;
}

bool IntersectMinMaxAABB(const MinMaxAABB& a, const MinMaxAABB& b)
{
    return !(a.m_Min.x > b.m_Max.x || b.m_Min.x > a.m_Max.x || a.m_Min.y > b.m_Max.y || b.m_Min.y > a.m_Max.y ||
             a.m_Min.z > b.m_Max.z || b.m_Min.z > a.m_Max.z);
}

// Boxes that only touch give a flat result: x 0 to 1 and x 1 to 3 yield 1 to 1. out is untouched
// when they are apart.
bool IntersectionMinMaxAABB(const MinMaxAABB& a, const MinMaxAABB& b, MinMaxAABB& out)
{
    if (!IntersectMinMaxAABB(a, b))
        return false;
    out.m_Min = {std::max(a.m_Min.x, b.m_Min.x), std::max(a.m_Min.y, b.m_Min.y), std::max(a.m_Min.z, b.m_Min.z)};
    out.m_Max = {std::min(a.m_Max.x, b.m_Max.x), std::min(a.m_Max.y, b.m_Max.y), std::min(a.m_Max.z, b.m_Max.z)};
    return true;
}

bool IntersectAABBSphere(const AABB& box, const Vector3f& centre, float radius)
{
    return SqrDistanceToAABB(centre, box) < radius * radius;
}

// A general matrix is tested in the space m maps to, along the box's axes or face normals; the
// other kinds bring the sphere into the box's own space instead.
bool IntersectTransformedAABBSphere(const AABB& box, const Matrix4x4f& m, uint32_t kind, const Vector3f& centre,
                                    float radius)
{
    if ((kind & 2u) != 0)
    {
        const Vector3f diff = centre - m.MultiplyPoint3(box.m_Center);
        if (SqrMagnitude(diff) < radius * radius)
            return true;
        Vector3f axes[3];
        float lengths[3];
        for (int j = 0; j < 3; ++j)
        {
            const Vector3f column = MatrixColumn(m, j);
            lengths[j] = Magnitude(column);
            axes[j] = lengths[j] > 0.0f ? column / lengths[j] : column;
        }
        const float skew = std::max({std::fabs(Dot(axes[0], axes[1])), std::fabs(Dot(axes[1], axes[2])),
                                     std::fabs(Dot(axes[2], axes[0]))});
        const float extents[3] = {box.m_Extent.x, box.m_Extent.y, box.m_Extent.z};
        float half[3];
        const bool skewed = skew > 1e-4f;
        if (skewed)
        {
            Matrix4x4f axisMatrix;
            for (int j = 0; j < 3; ++j)
            {
                axisMatrix.Get(0, j) = axes[j].x;
                axisMatrix.Get(1, j) = axes[j].y;
                axisMatrix.Get(2, j) = axes[j].z;
            }
            // Row j of the inverse is perpendicular to the other two axes, which makes it the
            // normal of face pair j. Projecting column j on it gives the half thickness: columns
            // (1, 0, 0), (1, 1, 0), (0, 0, 1) and extent 1 give about 0.707 for j = 0.
            Matrix4x4f inverse;
            InvertMatrix4x4GaussJordan(axisMatrix, inverse);
            for (int j = 0; j < 3; ++j)
            {
                const Vector3f row{inverse.Get(j, 0), inverse.Get(j, 1), inverse.Get(j, 2)};
                const float length = Magnitude(row);
                const Vector3f normal = length < 1e-5f ? Vector3f{0, 0, 0} : row / length;
                half[j] = extents[j] * Dot(MatrixColumn(m, j), normal);
                axes[j] = normal;
            }
        }
        else
            for (int j = 0; j < 3; ++j)
                half[j] = extents[j] * lengths[j];
        float sep[3];
        for (int j = 0; j < 3; ++j)
            sep[j] = std::max(0.0f, std::fabs(Dot(diff, axes[j])) - std::fabs(half[j]));
        // Skewed normals are not perpendicular, so their gaps cannot be added as squares. The
        // largest gap is a lower bound of the distance: a near miss at an edge can count as a hit,
        // but a hit is not lost.
        if (skewed)
            return std::max({sep[0], sep[1], sep[2]}) < radius;
        return sep[0] * sep[0] + sep[1] * sep[1] + sep[2] * sep[2] < radius * radius;
    }
    const Vector3f column0 = MatrixColumn(m, 0);
    // The scale from column 0 stands for all three, so the columns must be equally long and not
    // zero. At scale 2, local 3 lies 6 away, its dot product with the column is 12, and f * f =
    // 0.25 brings back 3.
    const float f = kind != 0 ? 1.0f / Magnitude(column0) : 1.0f;
    const Vector3f diff = centre - m.GetPosition();
    const Vector3f local{f * f * Dot(diff, column0), f * f * Dot(diff, MatrixColumn(m, 1)),
                         f * f * Dot(diff, MatrixColumn(m, 2))};
    const float r = f * radius;
    return SqrDistanceToAABB(local, box) < r * r;
}

// Adds the box's reach along the normal to its centre's distance, which gives the corner farthest
// in front. Normal (1, 0, 0), d = 0, centre x -3 and extent 2 give -1, so the box is behind; 0
// still passes.
bool IntersectAABBPlanes(const AABB& box, const Plane* planes, int count)
{
    for (int i = 0; i < count; ++i)
    {
        const Plane& p = planes[i];
        const float distance = p.d + Dot(p.normal, box.m_Center) + std::fabs(p.normal.x) * box.m_Extent.x +
                               std::fabs(p.normal.y) * box.m_Extent.y + std::fabs(p.normal.z) * box.m_Extent.z;
        if (distance < 0.0f)
            return false;
    }
    return true;
}

bool IntersectAABBFrustum(const AABB& box, const Plane planes[6])
{
    return IntersectAABBPlanes(box, planes, 6);
}

bool IntersectAABBPlanesMasked(const AABB& box, const Plane* planes, uint32_t mask)
{
    // The loop ends once no higher bit is set, so planes needs entries only up to the highest one:
    // mask 5 tests planes 0 and 2.
    for (int i = 0; i < 32 && (mask >> i) != 0; ++i)
        if ((mask & (1u << i)) != 0 && !IntersectAABBPlanes(box, planes + i, 1))
            return false;
    return true;
}

int PrepareOptimizedPlanes(const Plane* planes, int count, OptimizedPlaneGroup* out)
{
    if (count <= 0)
        return 0;
    // Rounds up to a multiple of four: 6 becomes 8, and the second group holds planes 4, 5, 5, 5.
    // out needs room for padded / 4 groups.
    const int padded = (count + 3) & ~3;
    for (int g = 0; g < padded; g += 4)
    {
        OptimizedPlaneGroup& group = out[g / 4];
        for (int lane = 0; lane < 4; ++lane)
        {
            const Plane& p = planes[std::min(g + lane, count - 1)];
            group.a[lane] = p.normal.x;
            group.b[lane] = p.normal.y;
            group.c[lane] = p.normal.z;
            group.d[lane] = p.d;
        }
    }
    return padded;
}

bool IntersectAABBPlanesSoA(const AABB& box, const OptimizedPlaneGroup* groups, int count)
{
    // The plain and the padded count cover the same groups: (6 + 3) / 4 and (8 + 3) / 4 are both
    // 2.
    for (int g = 0; g < (count + 3) / 4; ++g)
    {
        const OptimizedPlaneGroup& group = groups[g];
        bool behind = false;
        for (int lane = 0; lane < 4; ++lane)
        {
            const float distance = group.d[lane] + group.a[lane] * box.m_Center.x + group.b[lane] * box.m_Center.y +
                                   group.c[lane] * box.m_Center.z + std::fabs(group.a[lane]) * box.m_Extent.x +
                                   std::fabs(group.b[lane]) * box.m_Extent.y + std::fabs(group.c[lane]) * box.m_Extent.z;
            behind |= distance < 0.0f;
        }
        if (behind)
            return false;
    }
    return true;
}

bool IntersectSpherePlanesSoA(const Vector3f& centre, float radius, const OptimizedPlaneGroup* groups, int count)
{
    for (int g = 0; g < (count + 3) / 4; ++g)
    {
        const OptimizedPlaneGroup& group = groups[g];
        // The normals need unit length, as radius is compared with the plane value directly. With
        // radius 2, a centre at -2 passes and one at -2.5 fails.
        for (int lane = 0; lane < 4; ++lane)
            if (-radius >
                group.a[lane] * centre.x + group.b[lane] * centre.y + group.c[lane] * centre.z + group.d[lane])
                return false;
    }
    return true;
}

float DistanceOutsidePlanes(const Vector3f& p, const Plane* planes, int count)
{
    bool any = false;
    float largest = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        const float s = planes[i].GetDistanceToPoint(p);
        if (s < 0.0f && (!any || s > largest))
        {
            largest = s;
            any = true;
        }
    }
    return any ? -largest : 0.0f;
}

bool IntersectRayPlane(const Ray& ray, const Plane& plane, float& t)
{
    const float m = Dot(plane.normal, ray.direction);
    if (std::fabs(m) <= 1e-6f)
        return false;
    // t is written before the sign test, so it changes even when a plane behind the ray gives
    // false. Origin y 4, direction y -2 and the plane y = 0 give t = 2.
    t = (-Dot(plane.normal, ray.origin) - plane.d) / m;
    return t > 0.0f;
}
