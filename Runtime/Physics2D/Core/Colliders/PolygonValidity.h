// IsValidPolygon: whether 3 to 8 points make a polygon shape the physics library accepts: after welding points
// closer than 0.0025, their convex hull (gift wrapping, at most 8 points) has at least 3 points, no edge
// shorter than float epsilon and an area above float epsilon.
#pragma once

#include "Runtime/Core/Math/Vector2f.h"

bool IsValidPolygon(const Vector2f* points, int count);
/// The same test giving the hull: its points (at most 8) in `hullPoints`, counter-clockwise from the rightmost
/// (lowest of equals) as the library orders them; their count, 0 when the points make no valid polygon.
int ValidPolygonHull(const Vector2f* points, int count, Vector2f* hullPoints);

/// Squared weld distance of polygon points (0.0025 squared).
constexpr float kPolygonWeldDistanceSquared = 6.25e-6f;
