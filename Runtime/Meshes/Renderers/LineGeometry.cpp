/*
 * Turns a polyline into triangle-strip vertices widened across the line as the camera sees it.
 * Points are handled in camera space, where the cross product of view position and segment
 * direction gives the sideways offset, and both corners of a point then go back to world space.
 */
#include "Runtime/Meshes/Renderers/LineGeometry.h"

#include <cmath>

void BuildLineStrip(const LineStripInput& input, LineVertex* out)
{
    const size_t n = input.count;
    // Two points are also the least for which the division by n - 1 below is defined.
    if (n < 2 || out == nullptr)
        return;
    Vector3f direction{0, 0, 0};
    // Each point is taken into the camera's space once: the next one's view is kept for the following step.
    Vector3f next = input.worldToCamera.MultiplyPoint3(input.positions[0]);
    for (size_t i = 0; i < n; ++i)
    {
        const float t = float(i) / float(n - 1);
        const Vector3f view = next;
        // The last point keeps the direction of the segment before it.
        if (i + 1 < n)
        {
            next = input.worldToCamera.MultiplyPoint3(input.positions[i + 1]);
            direction = view - next;
        }
        // With view (0, 0, -10) and next (1, 0, -10), direction is (-1, 0, 0) and the side (0,
        // 10), normalised to (0, 1); width 1 gives y -0.5 and 0.5.
        float sx = view.y * direction.z - view.z * direction.y;
        float sy = view.z * direction.x - view.x * direction.z;
        const float length = std::sqrt(sx * sx + sy * sy);
        // A repeated point, for example, leaves the side at zero, so its two vertices coincide.
        if (length > 0.0f)
        {
            sx /= length;
            sy /= length;
        }
        const float half = ((1.0f - t) * input.startWidth + t * input.endWidth) * 0.5f;
        struct
        {
            float r, g, b, a;
        } color{};
        const ColorRGBA32& s = input.startColor;
        const ColorRGBA32& e = input.endColor;
        color.r = (1.0f - t) * (float(s.r) / 255.0f) + t * (float(e.r) / 255.0f);
        color.g = (1.0f - t) * (float(s.g) / 255.0f) + t * (float(e.g) / 255.0f);
        color.b = (1.0f - t) * (float(s.b) / 255.0f) + t * (float(e.b) / 255.0f);
        color.a = (1.0f - t) * (float(s.a) / 255.0f) + t * (float(e.a) / 255.0f);
        const ColorRGBA32 packed = ColorRGBA32::FromFloatColor(color);
        out[2 * i] = LineVertex{input.cameraToWorld.MultiplyPoint3(Vector3f{view.x - half * sx, view.y - half * sy, view.z}),
                                packed, t, 1.0f};
        out[2 * i + 1] = LineVertex{
            input.cameraToWorld.MultiplyPoint3(Vector3f{view.x + half * sx, view.y + half * sy, view.z}), packed, t,
            0.0f};
    }
}
