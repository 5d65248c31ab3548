// Small helpers the 2D physics files share: the object model's transform lookup and the finiteness of a 2D
// vector.
#pragma once

#include <cmath>

#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Objects/Scene/TransformOf.h"

using Quarn::TransformOf;

inline bool Finite(const Vector2f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}
