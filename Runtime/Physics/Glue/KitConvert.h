// Conversions between the engine's vectors and rotations and the physics kit's, and the finiteness test every
// value bound for the kit passes first.
#pragma once

#include <cmath>

#include "Platform/PhysicsKit/Types.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"

inline PhysicsKit::Vec3 ToKit(const Vector3f& v)
{
    return {v.x, v.y, v.z};
}

inline PhysicsKit::Quat ToKit(const Quaternionf& q)
{
    return {q.x, q.y, q.z, q.w};
}

inline Vector3f FromKit(const PhysicsKit::Vec3& v)
{
    return Vector3f{v.x, v.y, v.z};
}

inline Quaternionf FromKit(const PhysicsKit::Quat& q)
{
    return Quaternionf{q.x, q.y, q.z, q.w};
}

inline bool IsFinite(const Vector3f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

inline bool IsFinite(const Quaternionf& q)
{
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
