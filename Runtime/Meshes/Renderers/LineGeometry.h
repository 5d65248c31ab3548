// The camera-facing strip of a line: two vertices per point pushed apart across the line as the camera sees
// it, with the width and colour interpolated from the first point to the last.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector3f.h"

/// One strip vertex: world position, colour, texture coordinate (24 bytes).
struct LineVertex
{
    Vector3f position;
    ColorRGBA32 color;
    float u;
    float v;
};
static_assert(sizeof(LineVertex) == 24, "a line vertex is 24 bytes");

/// What one strip is built from (positions in world space).
struct LineStripInput
{
    const Vector3f* positions = nullptr;
    size_t count = 0;
    Matrix4x4f worldToCamera;
    Matrix4x4f cameraToWorld;
    float startWidth = 1.0f;
    float endWidth = 1.0f;
    ColorRGBA32 startColor{0, 0, 0, 0};
    ColorRGBA32 endColor{0, 0, 0, 0};
};

/// Writes 2 × count vertices; nothing for fewer than two points.
void BuildLineStrip(const LineStripInput& input, LineVertex* out);
