// The geometry helpers of batched segment casts: the bounds of a batch of segments and the overlap of one
// segment's box with a set of boxes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Math/Vector3f.h"

struct RaycastSegment
{
    int32_t index;
    Vector3f start;
    Vector3f end;
    int32_t padding;
};

struct RaycastBox
{
    Vector3f center;
    Vector3f extents;
};

struct RaycastBounds
{
    Vector3f min;
    Vector3f max;
};

/// The axis-aligned bounds of both end points of every segment; for none, min +infinity and max -infinity.
RaycastBounds BoundsOfSegments(const RaycastSegment* segments, size_t count);
/// True when the segment's box overlaps one of the boxes (per axis |centre difference| <= sum of extents).
bool SegmentOverlapsAnyBox(const RaycastSegment& segment, const RaycastBox* boxes, size_t count);
