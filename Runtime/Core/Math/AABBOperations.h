// Bounding-box operations: distance to a box, moving boxes between spaces and containment.
#pragma once

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/BoundsMinMax.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"

/// Squared distance from p to the box; 0 inside or on it.
float SqrDistanceToAABB(const Vector3f& p, const AABB& box);

/// The box of `box` under the affine matrix m (the bottom row is ignored).
AABB TransformAABB(const AABB& box, const Matrix4x4f& m);
/// The box of `box` rotated by `rotation` and then moved by `position`.
AABB TransformAABB(const AABB& box, const Vector3f& position, const Quaternionf& rotation);
/// The box of a world-space `box` in the local space of the pose (position, rotation).
AABB InverseTransformAABB(const AABB& box, const Vector3f& position, const Quaternionf& rotation);

/// The box around the 8 corners of `box` transformed by m as affine points.
BoundsMinMax TransformAABBByCorners(const BoundsMinMax& box, const Matrix4x4f& m);
/// TransformAABB by transforming the 8 corners; the same box up to rounding.
AABB TransformAABBSlow(const AABB& box, const Matrix4x4f& m);

/// True when `inner` lies within `outer` on every axis; touching faces count as contained.
bool IsContainedInAABB(const AABB& inner, const AABB& outer);
