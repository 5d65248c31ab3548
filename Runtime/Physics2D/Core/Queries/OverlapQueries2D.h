// OverlapQueries2D: the point and circle overlap queries, run as box queries over the world's broad phase;
// each collider is listed once, and the results end sorted by ascending depth.
#pragma once

#include <box2d/box2d.h>
#include <box2d/b2_distance.h>
#include <box2d/b2_time_of_impact.h>

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Physics2D/Core/Queries/QueryFilter2D.h"

class Collider2D;

/// The colliders whose shapes contain a point (edges and chains contain none).
class OverlapPointQuery2D : public b2QueryCallback
{
public:
    OverlapPointQuery2D(const Vector2f& point, int32_t layerMask, const DepthRange2D& depths,
                        dynamic_array<Collider2D*>& results);
    /// Empties the results, fills them in ascending depth and returns their number.
    int32_t RunQuery();
    bool ReportFixture(b2Fixture* fixture) override;

private:
    b2Vec2 m_Point;
    int32_t m_LayerMask;
    DepthRange2D m_Depths;
    dynamic_array<Collider2D*>* m_Results;
};

/// The colliders within a circle; below a radius of 1e-5 the query is a point overlap.
class OverlapCircleQuery2D : public b2QueryCallback
{
public:
    OverlapCircleQuery2D(const Vector2f& point, float radius, int32_t layerMask, const DepthRange2D& depths,
                         dynamic_array<Collider2D*>& results);
    /// Empties the results, fills them in ascending depth and returns their number.
    int32_t RunQuery();
    bool ReportFixture(b2Fixture* fixture) override;

private:
    bool Overlaps(const b2Fixture& fixture) const;

    int32_t m_LayerMask;
    DepthRange2D m_Depths;
    b2Vec2 m_Point;
    b2CircleShape m_Circle;
    b2AABB m_Box;
    b2Transform m_Identity;
    dynamic_array<Collider2D*>* m_Results;
    bool m_PointMode;
};

/// Sorts colliders by ascending depth.
void SortCollidersByDepth(dynamic_array<Collider2D*>& colliders);

/// Radius below which a circle overlap tests the point only.
constexpr float kOverlapPointModeRadius = 1e-5f;
/// Distance at or below which the circle overlap counts a shape as touching.
constexpr float kOverlapTouchDistance = 2.5e-5f;
