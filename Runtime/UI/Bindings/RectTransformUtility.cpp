// The rect test and the pixel snapping.
#include "Runtime/UI/Bindings/RectTransformUtility.h"

#include <cmath>
#include <limits>

#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/SegmentDistance.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Meshes/Geometry/Intersection.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/RectTransform.h"
#include "Runtime/UI/Canvas/Canvas.h"

namespace Quarn::UI::RectTransformUtility
{
namespace
{
/// The distance from `p` to the segment a-b in the x-y plane.
float SegmentDistance(const Vector3f& p, const Vector3f& a, const Vector3f& b)
{
    return PointSegmentDistance2D(p.x, p.y, a.x, a.y, b.x, b.y);
}

/// Whether the horizontal ray from `p` towards +x crosses the edge a-b.
bool Crosses(const Vector3f& p, const Vector3f& a, const Vector3f& b)
{
    // An end at exactly the point's height counts as not above it. A corner shared by two edges is
    // therefore not counted twice when the outline passes through it, and a horizontal edge is
    // always rejected, which keeps the division below from having a zero divisor.
    if ((p.y < a.y) == (p.y < b.y))
        return false;
    // The edge's x at the point's height. For the edge (5, -10) to (5, 10) and the point (0, 0) it
    // is 5 + 10 * 0 / 20 = 5, and 0 < 5 is a crossing.
    const float x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
    return p.x < x;
}

/// The canvas-space frame of the pixel operations: the element-to-canvas matrix and its inverse, the scale
/// factor, the canvas rect's origin and the element's ancestor offset.
struct SnapFrame
{
    Matrix4x4f toCanvas;
    Matrix4x4f fromCanvas;
    float scale = 0.0f;
    float ox = 0.0f;
    float oy = 0.0f;
    float dx = 0.0f;
    float dy = 0.0f;
};

Vector3f Project(const Matrix4x4f& m, const Vector3f& p)
{
    const float x = m.Get(0, 0) * p.x + m.Get(0, 1) * p.y + m.Get(0, 2) * p.z + m.Get(0, 3);
    const float y = m.Get(1, 0) * p.x + m.Get(1, 1) * p.y + m.Get(1, 2) * p.z + m.Get(1, 3);
    const float z = m.Get(2, 0) * p.x + m.Get(2, 1) * p.y + m.Get(2, 2) * p.z + m.Get(2, 3);
    const float w = m.Get(3, 0) * p.x + m.Get(3, 1) * p.y + m.Get(3, 2) * p.z + m.Get(3, 3);
    // A w this close to 0 can't be divided by; the origin is answered in its place.
    if (std::fabs(w) <= 1e-7f)
        return Vector3f{0.0f, 0.0f, 0.0f};
    return Vector3f{x / w, y / w, z / w};
}

/// False when the point form leaves points unchanged: no element or canvas, a world canvas, scale 0, or a
/// canvas game object without a rect transform.
bool MakeFrame(const Transform& element, const Canvas* canvas, SnapFrame& frame)
{
    if (canvas == nullptr || canvas->GetRenderMode() == kWorldMode)
        return false;
    frame.scale = canvas->GetScaleFactor();
    // The offsets below and Snap divide by the scale.
    if (frame.scale == 0.0f)
        return false;
    auto* canvasRect = dynamic_cast<RectTransform*>(canvas->GetGameObject().FindTransform());
    if (canvasRect == nullptr)
        return false;
    const Rectf r = canvasRect->GetRect();
    frame.ox = r.x;
    frame.oy = r.y;
    const float s = frame.scale;
    float sumX = 0.0f, sumY = 0.0f;
    // Adds up, in pixels, how far each ancestor below the canvas is from its own rounded position;
    // the element itself is left out. At scale 2 a local x of 10.3 is 20.6 pixels, rounds to 21
    // and adds 0.4, which becomes 0.2 in dx. With 0.4999 an exact half rounds down, unlike in
    // Snap.
    for (const Transform* t = element.GetParent(); t != nullptr && t != canvasRect; t = t->GetParent())
    {
        const Vector3f& p = t->GetLocalPosition();
        sumX += std::floor(p.x * s + 0.4999f) - p.x * s;
        sumY += std::floor(p.y * s + 0.4999f) - p.y * s;
    }
    frame.dx = sumX / s;
    frame.dy = sumY / s;
    // Read right to left: element space to world, then world to canvas space.
    MultiplyMatrices4x4(canvasRect->GetWorldToLocalMatrix(), element.GetLocalToWorldMatrix(), frame.toCanvas);
    if (!InvertMatrix4x4GaussJordan(frame.toCanvas, frame.fromCanvas))
        frame.fromCanvas = frame.toCanvas;
    return true;
}

// Goes to canvas space, rounds there on a grid counted from the rect's origin, and comes back. At
// scale 2 with origin x -256, 10.3 gives floor(20.6 + 256 + 0.5) = 277, then (277 - 256) / 2 =
// 10.5. Depth is kept.
Vector3f Snap(const SnapFrame& frame, float x, float y)
{
    const Vector3f c = Project(frame.toCanvas, Vector3f{x + frame.dx, y + frame.dy, 0.0f});
    const float s = frame.scale;
    const Vector3f snapped{(frame.ox + std::floor(s * c.x - frame.ox + 0.5f)) / s,
                           (frame.oy + std::floor(s * c.y - frame.oy + 0.5f)) / s, c.z};
    return Project(frame.fromCanvas, snapped);
}
} // namespace

bool RectangleContainsScreenPoint(RectTransform* rect, const Vector2f& point, const Camera* camera)
{
    if (rect == nullptr)
        return false;
    const Rectf r = rect->GetRect();
    // The corners run around the outline: bottom left, top left, top right, bottom right. The
    // triangles and the edge table rely on this order.
    const Vector3f c[4] = {rect->TransformPoint(Vector3f{r.x, r.y, 0.0f}),
                           rect->TransformPoint(Vector3f{r.x, r.y + r.height, 0.0f}),
                           rect->TransformPoint(Vector3f{r.x + r.width, r.y + r.height, 0.0f}),
                           rect->TransformPoint(Vector3f{r.x + r.width, r.y, 0.0f})};
    if (camera != nullptr)
    {
        const Camera::Ray cameraRay = camera->ScreenPointToRay(point.x, point.y);
        const Ray ray{cameraRay.origin, cameraRay.direction};
        float t = 0.0f;
        // The two triangles share the diagonal from corner 0 to corner 2; the hit distance is not
        // used.
        return IntersectRayTriangle(ray, c[0], c[1], c[2], t) || IntersectRayTriangle(ray, c[0], c[2], c[3], t);
    }
    const Vector3f p{point.x, point.y, 0.0f};
    const int edges[4][2] = {{1, 0}, {2, 1}, {3, 2}, {0, 3}};
    int crossings = 0;
    float nearest = std::numeric_limits<float>::infinity();
    for (const auto& edge : edges)
    {
        crossings += Crosses(p, c[edge[0]], c[edge[1]]) ? 1 : 0;
        const float d = SegmentDistance(p, c[edge[0]], c[edge[1]]);
        nearest = d < nearest ? d : nearest;
    }
    // An odd number of crossings means inside. For a box from -5 to 5, a point at x = 5 crosses no
    // edge, but its distance to the right one is 0, so it counts as inside.
    return (crossings & 1) != 0 || nearest == 0.0f;
}

Vector2f PixelAdjustPoint(const Vector2f& point, const Transform* element, const Canvas* canvas)
{
    SnapFrame frame;
    // The null test must come first, as the element is dereferenced for the frame.
    if (element == nullptr || !MakeFrame(*element, canvas, frame))
        return point;
    const Vector3f p = Snap(frame, point.x, point.y);
    return Vector2f{p.x, p.y};
}

Rectf PixelAdjustRect(RectTransform* rect, const Canvas* canvas)
{
    if (rect == nullptr)
        return Rectf{0.0f, 0.0f, 0.0f, 0.0f};
    const Rectf r = rect->GetRect();
    SnapFrame frame;
    if (!MakeFrame(*rect, canvas, frame))
        return r;
    // Each edge is snapped through its midpoint, and only the coordinate across the edge is used.
    // Width and height come from the snapped edges, so they can change: at scale 1 with a
    // whole-numbered origin, edges at 0.4 and 10.6 become 0 and 11.
    const Vector3f left = Snap(frame, r.x, r.y + r.height * 0.5f);
    const Vector3f bottom = Snap(frame, r.x + r.width * 0.5f, r.y);
    const Vector3f right = Snap(frame, r.x + r.width, r.y + r.height * 0.5f);
    const Vector3f top = Snap(frame, r.x + r.width * 0.5f, r.y + r.height);
    return Rectf{left.x, bottom.y, right.x - left.x, top.y - bottom.y};
}
} // namespace Quarn::UI::RectTransformUtility
