/*
 * Finds the colliders that contain a point or touch a circle and lists them by ascending depth. In
 * both queries RunQuery empties the caller's array and hands a box to the world, which calls
 * ReportFixture back for the fixtures near it. That step filters, skips colliders already listed
 * and tests the exact shape; sorting comes last. The array is held by pointer and must outlive the
 * query.
 */
#include "Runtime/Physics2D/Core/Queries/OverlapQueries2D.h"

#include <algorithm>

#include "Runtime/Physics2D/Core/Colliders/Collider2D.h"
#include "Runtime/Physics2D/Core/World/Physics2DState.h"

namespace
{
// Keeps a collider with several fixtures from being listed twice.
bool HoldsCollider(const dynamic_array<Collider2D*>& results, const Collider2D* collider)
{
    return std::find(results.begin(), results.end(), collider) != results.end();
}
} // namespace

// Colliders of equal depth have no guaranteed order among themselves.
void SortCollidersByDepth(dynamic_array<Collider2D*>& colliders)
{
    std::sort(colliders.begin(), colliders.end(),
              [](const Collider2D* a, const Collider2D* b) { return GetColliderDepth(*a) < GetColliderDepth(*b); });
}

OverlapPointQuery2D::OverlapPointQuery2D(const Vector2f& point, int32_t layerMask, const DepthRange2D& depths,
                                         dynamic_array<Collider2D*>& results)
    : m_Point(point.x, point.y), m_LayerMask(layerMask), m_Depths(depths), m_Results(&results)
{
}

int32_t OverlapPointQuery2D::RunQuery()
{
    m_Results->clear();
    b2World* world = GetPhysics2DWorld();
    if (world == nullptr || world->IsLocked() || !m_Point.IsValid())
        return 0;
    b2AABB box;
    // A box without extent still meets the boxes that contain the point. Those boxes are larger
    // than the shapes, so TestPoint has to decide.
    box.lowerBound = box.upperBound = m_Point;
    world->QueryAABB(this, box);
    SortCollidersByDepth(*m_Results);
    return int32_t(m_Results->size());
}

bool OverlapPointQuery2D::ReportFixture(b2Fixture* fixture)
{
    Collider2D* collider = FilterQueryFixture(fixture, m_LayerMask, m_Depths);
    // The exact test stands last, so it is spared for fixtures that are filtered out or whose
    // collider is already listed.
    if (collider != nullptr && !HoldsCollider(*m_Results, collider) && fixture->TestPoint(m_Point))
        m_Results->push_back(collider);
    return true;
}

OverlapCircleQuery2D::OverlapCircleQuery2D(const Vector2f& point, float radius, int32_t layerMask,
                                           const DepthRange2D& depths, dynamic_array<Collider2D*>& results)
    : m_LayerMask(layerMask), m_Depths(depths), m_Point(point.x, point.y), m_Results(&results),
      m_PointMode(radius < kOverlapPointModeRadius)
{
    // The centre is stored in world coordinates, which is why the circle is used with the identity
    // transform. A radius that is not a number compares false above, takes the circle branch and
    // is turned away in RunQuery.
    m_Circle.m_p = m_Point;
    m_Circle.m_radius = radius;
    m_Identity.SetIdentity();
    if (m_PointMode)
        m_Box.lowerBound = m_Box.upperBound = m_Point;
    else
        m_Circle.ComputeAABB(&m_Box, m_Identity, 0);
}

int32_t OverlapCircleQuery2D::RunQuery()
{
    m_Results->clear();
    b2World* world = GetPhysics2DWorld();
    // A point or radius that is not finite overlaps nothing (and would reach the library's assertions).
    if (world == nullptr || world->IsLocked() || !m_Point.IsValid() || !b2IsValid(m_Circle.m_radius) ||
        !m_Box.IsValid())
        return 0;
    world->QueryAABB(this, m_Box);
    SortCollidersByDepth(*m_Results);
    return int32_t(m_Results->size());
}

bool OverlapCircleQuery2D::Overlaps(const b2Fixture& fixture) const
{
    if (m_PointMode)
        return fixture.TestPoint(m_Point);
    const b2Shape* shape = fixture.GetShape();
    const b2Transform& transform = fixture.GetBody()->GetTransform();
    // Only a chain has more than one child; the loop stops at the first that touches.
    const int32 children = shape->GetType() == b2Shape::e_chain ? shape->GetChildCount() : 1;
    for (int32 child = 0; child < children; ++child)
    {
        b2DistanceInput input;
        input.proxyA.Set(&m_Circle, 0);
        input.proxyB.Set(shape, child);
        input.transformA = m_Identity;
        input.transformB = transform;
        // Measures between the surfaces, not the cores, and gives 0 on overlap: circles of radius
        // 0.5 and 1 with centres 1.4 apart have distance 0.
        input.useRadii = true;
        b2SimplexCache cache;
        cache.count = 0;
        b2DistanceOutput output;
        b2Distance(&output, &cache, &input);
        if (output.distance <= kOverlapTouchDistance)
            return true;
    }
    return false;
}

bool OverlapCircleQuery2D::ReportFixture(b2Fixture* fixture)
{
    Collider2D* collider = FilterQueryFixture(fixture, m_LayerMask, m_Depths);
    if (collider != nullptr && !HoldsCollider(*m_Results, collider) && Overlaps(*fixture))
        m_Results->push_back(collider);
    return true;
}
