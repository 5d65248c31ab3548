/*
 * Works with axis-aligned boxes, not exact lines: a batch gets one enclosing box, while a single
 * segment becomes a centre and half-size to test against others.
 */
#include "Runtime/Player/Modules/RaycastGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

RaycastBounds BoundsOfSegments(const RaycastSegment* segments, size_t count)
{
    constexpr float kInf = std::numeric_limits<float>::infinity();
    RaycastBounds bounds{{kInf, kInf, kInf}, {-kInf, -kInf, -kInf}};
    for (size_t i = 0; i < count; ++i)
    {
        for (const Vector3f& p : {segments[i].start, segments[i].end})
        {
            // The running bound comes first in each call, so a NaN coordinate compares false and
            // leaves it unchanged.
            bounds.min = {std::min(bounds.min.x, p.x), std::min(bounds.min.y, p.y), std::min(bounds.min.z, p.z)};
            bounds.max = {std::max(bounds.max.x, p.x), std::max(bounds.max.y, p.y), std::max(bounds.max.z, p.z)};
        }
    }
    return bounds;
}

bool SegmentOverlapsAnyBox(const RaycastSegment& segment, const RaycastBox* boxes, size_t count)
{
    const float s[3] = {segment.start.x, segment.start.y, segment.start.z};
    const float e[3] = {segment.end.x, segment.end.y, segment.end.z};
    float center[3];
    float extents[3];
    for (int axis = 0; axis < 3; ++axis)
    {
        center[axis] = s[axis] + (e[axis] - s[axis]) * 0.5f;
        // Absolute, so a segment running backwards keeps a non-negative extent: 6 to 2 gives
        // centre 4, extent 2.
        extents[axis] = std::fabs(e[axis] - s[axis]) * 0.5f;
    }
    for (size_t i = 0; i < count; ++i)
    {
        const float c[3] = {boxes[i].center.x, boxes[i].center.y, boxes[i].center.z};
        const float x[3] = {boxes[i].extents.x, boxes[i].extents.y, boxes[i].extents.z};
        bool overlaps = true;
        // Touching counts: centres 4 and 7 with extents 2 and 1 give 3 <= 3. A diagonal segment
        // may still miss the box itself.
        for (int axis = 0; axis < 3 && overlaps; ++axis)
            overlaps = std::fabs(center[axis] - c[axis]) <= extents[axis] + x[axis];
        if (overlaps)
            return true;
    }
    return false;
}
