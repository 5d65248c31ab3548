// RaycastHit2D: the hit record of the 2D scene queries. Inside the engine and in what scripts receive it has
// one 40-byte layout; only the collider becomes its managed object on the way out.
#pragma once

#include "Runtime/Core/Math/Vector2f.h"

class Collider2D;

struct RaycastHit2D
{
    /// Where the cast shape's centre was at the hit (the point itself for rays).
    Vector2f centroid;
    /// World point of contact.
    Vector2f point;
    /// Unit surface normal at the point, from the hit collider towards the caster.
    Vector2f normal;
    /// World distance from the query's start to the centroid.
    float distance = 0.0f;
    /// Position along the query segment: 0 at the start, 1 at the end.
    float fraction = 0.0f;
    /// The hit collider; null when nothing was hit.
    Collider2D* collider = nullptr;
};

static_assert(sizeof(RaycastHit2D) == 32 + sizeof(void*), "the record scripts read as raw memory");
