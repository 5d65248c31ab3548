/*
 * Runs a ray in two passes that write to the same caller-owned array, which must outlive the
 * query. RunQuery first adds the colliders holding the start, then hands itself to the Box2D
 * world, which calls ReportFixture for fixtures along the segment. ReportFixture merges these into
 * the records already there, and RunQuery sorts once the cast is over.
 */
#include "Runtime/Physics2D/Core/Queries/Raycast2DQuery.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Physics2D/Core/Colliders/Collider2D.h"
#include "Runtime/Physics2D/Core/Queries/OverlapQueries2D.h"
#include "Runtime/Physics2D/Core/World/Physics2DState.h"

Raycast2DQuery::Raycast2DQuery(int32_t layerMask, const DepthRange2D& depths, const Vector2f& start,
                               const Vector2f& end, dynamic_array<RaycastHit2D>& results)
    : m_LayerMask(layerMask), m_Depths(depths), m_Start(start), m_End(end), m_Results(&results)
{
}

int32_t Raycast2DQuery::RunQuery(int32_t flags)
{
    b2World* world = GetPhysics2DWorld();
    if (world == nullptr || world->IsLocked())
        return int32_t(m_Results->size());
    const float dx = m_End.x - m_Start.x, dy = m_End.y - m_Start.y;
    const float lengthSquared = dx * dx + dy * dy;
    const size_t first = m_Results->size();
    // Box2D's ray cast does not report a circle or polygon that contains the ray's start, so these
    // colliders need an overlap query of their own.
    if (QueryStartsInColliders(flags))
    {
        dynamic_array<Collider2D*> inside(kMemTempAlloc);
        OverlapPointQuery2D overlap(m_Start, m_LayerMask, m_Depths, inside);
        if (overlap.RunQuery() != 0)
        {
            Vector2f normal{0.0f, 0.0f};
            if (lengthSquared > kQuerySegmentEpsilonSquared)
            {
                const float length = std::sqrt(lengthSquared);
                // The start has no surface normal, so the reversed ray direction stands in: a
                // segment of (3, 4) gives (-0.6, -0.8).
                normal = {-dx / length, -dy / length};
            }
            for (Collider2D* collider : inside)
            {
                RaycastHit2D hit;
                hit.centroid = hit.point = m_Start;
                hit.normal = normal;
                hit.collider = collider;
                m_Results->push_back(hit);
            }
        }
    }
    // A segment too short (or not finite: the library asserts on what it cannot normalise) casts nothing.
    if (lengthSquared > kQuerySegmentEpsilonSquared && std::isfinite(lengthSquared))
    {
        world->RayCast(this, b2Vec2(m_Start.x, m_Start.y), b2Vec2(m_End.x, m_End.y));
        // Fixtures arrive in tree order, not by distance. Sorting from an index leaves the
        // caller's earlier records in place and stays valid when push_back reallocates.
        std::sort(m_Results->begin() + first, m_Results->end(),
                  [](const RaycastHit2D& a, const RaycastHit2D& b) { return a.fraction < b.fraction; });
    }
    return int32_t(m_Results->size());
}

float Raycast2DQuery::ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction)
{
    Collider2D* collider = FilterQueryFixture(fixture, m_LayerMask, m_Depths);
    // Box2D reads -1 as skip this fixture and go on, and 1 as go on with the full ray. Returning
    // the fraction would clip the ray and lose farther colliders.
    if (collider == nullptr)
        return -1.0f;
    const Vector2f at{point.x, point.y};
    float distance = 0.0f;
    if (fraction > 0.0f)
    {
        const float dx = at.x - m_Start.x, dy = at.y - m_Start.y;
        distance = std::sqrt(dx * dx + dy * dy);
    }
    for (RaycastHit2D& held : *m_Results)
    {
        if (held.collider != collider)
            continue;
        // A collider may be reported through several fixtures: 0.6 followed by 0.3 keeps 0.3. A
        // start-inside record at fraction 0 is never replaced, so it keeps its reversed-ray
        // normal.
        if (fraction < held.fraction)
        {
            held.centroid = held.point = at;
            held.normal = {normal.x, normal.y};
            held.distance = distance;
            held.fraction = fraction;
        }
        return 1.0f;
    }
    RaycastHit2D hit;
    hit.centroid = hit.point = at;
    hit.normal = {normal.x, normal.y};
    hit.distance = distance;
    hit.fraction = fraction;
    hit.collider = collider;
    m_Results->push_back(hit);
    return 1.0f;
}
