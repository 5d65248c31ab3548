// RaycastHit: the hit record of the 3D scene queries. Scripts receive it field for field, only the collider
// replaced by its managed object, so its order and widths are fixed.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"

class Collider;

struct RaycastHit
{
    /// World position of the hit.
    Vector3f point;
    /// World normal at the hit.
    Vector3f normal;
    /// The hit triangle's index in a mesh collider's source mesh; 0xFFFFFFFF for other shapes.
    uint32_t faceID = 0;
    /// Distance from the ray origin (or the sweep start).
    float distance = 0.0f;
    /// (u, v) of the hit on its triangle for ray casts; (0, 0) for sweeps.
    Vector2f barycentricCoordinate;
    /// The hit collider; null when nothing was hit.
    Collider* collider = nullptr;
};

static_assert(sizeof(RaycastHit) == 40 + sizeof(void*), "the record scripts read as raw memory");
