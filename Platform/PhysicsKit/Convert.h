// Conversions between the kit's value types and the solver library's.
#pragma once

#include <LinearMath/btTransform.h>

#include "Platform/PhysicsKit/Types.h"

namespace PhysicsKit
{
inline btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline btTransform ToBt(const Pose& p) { return btTransform(ToBt(p.q), ToBt(p.p)); }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
// The transform stores a matrix, so the quaternion is worked out anew. It may come back with all
// signs flipped, which is the same rotation.
inline Pose FromBt(const btTransform& t) { return {FromBt(t.getRotation()), FromBt(t.getOrigin())}; }
} // namespace PhysicsKit
