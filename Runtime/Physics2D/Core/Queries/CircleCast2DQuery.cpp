/*
 * Sweeps a shape from start to end through the 2D world and reports at most one hit per collider,
 * nearest first. RunQuery prepares the sweep once, and the world's box query calls ReportFixture
 * back to gather filtered candidates. Search then finds each candidate's earliest impact and drops
 * those without one; after sorting by time, ComputeHit turns the survivors into points and
 * normals. The candidates and the sweep input are members that these steps share, so the steps
 * depend on running in this order.
 */
#include "Runtime/Physics2D/Core/Queries/CircleCast2DQuery.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Physics2D/Core/Colliders/Collider2D.h"
#include "Runtime/Physics2D/Core/Queries/OverlapQueries2D.h"
#include "Runtime/Physics2D/Core/World/Physics2DState.h"

namespace
{
constexpr size_t kCastCandidateReserve = 64;

/// The manifold of a circle (side B, at `castPose`) against one child of `shape` (side A, at `transform`):
/// the normal points from the shape towards the circle. False for a shape pair without a manifold function.
bool CollideWithCircle(b2Manifold& manifold, const b2Shape& shape, int32 child, const b2Transform& transform,
                       const b2CircleShape& circle, const b2Transform& castPose)
{
    // The child index matters for chains alone; the other shapes handled here have a single child.
    switch (shape.GetType())
    {
    case b2Shape::e_circle:
        b2CollideCircles(&manifold, static_cast<const b2CircleShape*>(&shape), transform, &circle, castPose);
        return true;
    case b2Shape::e_polygon:
        b2CollidePolygonAndCircle(&manifold, static_cast<const b2PolygonShape*>(&shape), transform, &circle, castPose);
        return true;
    case b2Shape::e_edge:
        b2CollideEdgeAndCircle(&manifold, static_cast<const b2EdgeShape*>(&shape), transform, &circle, castPose);
        return true;
    case b2Shape::e_chain:
    {
        // Box2D has no manifold function for a whole chain, so the child is copied out as a
        // temporary edge that only has to last for this call.
        b2EdgeShape edge;
        static_cast<const b2ChainShape&>(shape).GetChildEdge(&edge, child);
        b2CollideEdgeAndCircle(&manifold, &edge, transform, &circle, castPose);
        return true;
    }
    default:
        return false;
    }
}
/// Whether `child` of `shape` at `transform` may lie within the touch distance of what `startBox` bounds.
bool StartMayTouch(const b2AABB& startBox, const b2Shape& shape, int32 child, const b2Transform& transform)
{
    b2AABB box;
    shape.ComputeAABB(&box, transform, child);
    // The skin is added as well, for a shape whose box might leave it out.
    const float reach = kOverlapTouchDistance + shape.m_radius;
    // Each term is the gap between the boxes on one side, negative where they overlap. A shape box
    // ending at x = 1 and a start box beginning at 1.5 are 0.5 apart, and one gap beyond the reach
    // is enough to rule contact out.
    return box.lowerBound.x - startBox.upperBound.x <= reach && startBox.lowerBound.x - box.upperBound.x <= reach &&
           box.lowerBound.y - startBox.upperBound.y <= reach && startBox.lowerBound.y - box.upperBound.y <= reach;
}
} // namespace

// The results array stays the caller's and is held by pointer, so it must outlive the query.
Cast2DQueryBase::Cast2DQueryBase(const Vector2f& start, const Vector2f& end, float angle, int32_t layerMask,
                                 dynamic_array<RaycastHit2D>& results, float minimumDepth, float maximumDepth)
    : m_Start(start.x, start.y), m_End(end.x, end.y), m_Angle(angle), m_LayerMask(layerMask),
      m_Depths{minimumDepth, maximumDepth}, m_Results(&results), m_Candidates(kMemDynamicArray)
{
}

Cast2DQueryBase::~Cast2DQueryBase() = default;

// Runs on the first query that gets this far; later runs reuse the shape, boxes and sweep, so
// their flags no longer influence GetShape.
void Cast2DQueryBase::Prepare(int32_t flags)
{
    m_Shape = &GetShape(flags);
    m_Depths = NormalizeDepthRange(m_Depths.minimum, m_Depths.maximum);
    m_StartTransform.Set(m_Start, m_Angle);
    b2Transform endTransform;
    endTransform.Set(m_End, m_Angle);
    b2AABB endBox;
    m_Shape->ComputeAABB(&m_StartBox, m_StartTransform, 0);
    m_Shape->ComputeAABB(&endBox, endTransform, 0);
    // The union also covers ground the shape never crosses. A circle of radius 0.5 going from (0,
    // 0) to (10, 10) gives a box from -0.5 to 10.5 on both axes, which takes in a fixture near
    // (10, 0); Search drops it later.
    m_SweptBox.Combine(m_StartBox, endBox);
    m_Input.proxyA.Set(m_Shape, 0);
    // With a local centre of zero the sweep's centre is the shape's origin, and equal start and
    // end angles keep the shape from turning.
    m_Input.sweepA.localCenter.SetZero();
    m_Input.sweepA.c0 = m_Start;
    m_Input.sweepA.c = m_End;
    m_Input.sweepA.a0 = m_Input.sweepA.a = m_Angle;
    m_Input.sweepA.alpha0 = 0.0f;
    m_Prepared = true;
}

int32_t Cast2DQueryBase::RunQuery(int32_t flags)
{
    // Cleared ahead of the early returns, so a query that cannot run leaves no hits from an
    // earlier one.
    m_Results->clear();
    m_Candidates.clear();
    b2World* world = GetPhysics2DWorld();
    if (world == nullptr || world->IsLocked())
        return 0;
    if (!m_Prepared)
        Prepare(flags);
    // Nothing that is not finite may reach the library's sweeps and tree queries.
    if (!m_SweptBox.IsValid() || !b2IsValid(m_Angle))
        return 0;
    // Room for a typical sweep at once, rather than doubling up to it from one.
    m_Candidates.reserve(kCastCandidateReserve);
    world->QueryAABB(this, m_SweptBox);
    if (m_Candidates.empty())
        return 0;

    const bool startInside = QueryStartsInColliders(flags);
    size_t kept = 0;
    // Compacts the array in place: kept never exceeds i, so a write cannot reach a candidate that
    // is still to be searched.
    for (size_t i = 0; i < m_Candidates.size(); ++i)
        if (Search(m_Candidates[i], startInside))
            m_Candidates[kept++] = m_Candidates[i];
    m_Candidates.resize_uninitialized(kept);
    if (kept == 0)
        return 0;
    // Candidates with equal times end up in no particular order.
    std::sort(m_Candidates.begin(), m_Candidates.end(),
              [](const CastCandidate2D& a, const CastCandidate2D& b) { return a.time < b.time; });

    for (const CastCandidate2D& candidate : m_Candidates)
    {
        const Collider2D* collider = Collider2D::FromFixture(candidate.fixture);
        // A collider may own several fixtures. Since candidates come in ascending time, the first
        // of them to yield a hit makes the collider's entry, and one without a contact point
        // leaves the place to a later fixture.
        RaycastHit2D* held = nullptr;
        for (RaycastHit2D& hit : *m_Results)
            if (hit.collider == collider)
                held = &hit;
        RaycastHit2D hit;
        if (held != nullptr)
        {
            if (candidate.time < held->fraction && ComputeHit(candidate, hit))
                *held = hit;
        }
        else if (ComputeHit(candidate, hit))
            m_Results->push_back(hit);
    }
    return int32_t(m_Results->size());
}

bool Cast2DQueryBase::ReportFixture(b2Fixture* fixture)
{
    if (FilterQueryFixture(fixture, m_LayerMask, m_Depths) != nullptr)
    {
        CastCandidate2D candidate;
        candidate.fixture = fixture;
        m_Candidates.push_back(candidate);
    }
    // Returning true keeps the box query going; false would end it at this fixture.
    return true;
}

bool Cast2DQueryBase::Search(CastCandidate2D& candidate, bool startInside)
{
    const b2Body* body = candidate.fixture->GetBody();
    const b2Shape* shape = candidate.fixture->GetShape();
    candidate.bodyTransform = body->GetTransform();
    // Start and end of this sweep are equal, so the body stands still during the cast. A sweep
    // follows the centre of mass, hence the local and world centres instead of the body's origin.
    m_Input.sweepB.localCenter = body->GetLocalCenter();
    m_Input.sweepB.c0 = m_Input.sweepB.c = body->GetWorldCenter();
    m_Input.sweepB.a0 = m_Input.sweepB.a = body->GetAngle();
    m_Input.sweepB.alpha0 = 0.0f;
    // Restored for each candidate, because the loop below lowers it and the input is shared.
    m_Input.tMax = 1.0f;

    const int32 children = shape->GetChildCount();
    for (int32 child = 0; child < children; ++child)
    {
        // A negative time marks a child that has not been hit.
        float time = -1.0f;
        // Boxes farther apart than the touch distance hold shapes that are too: the distance search is
        // left out for them.
        if (startInside && StartMayTouch(m_StartBox, *shape, child, candidate.bodyTransform))
        {
            b2DistanceInput input;
            input.proxyA.Set(m_Shape, 0);
            input.proxyB.Set(shape, child);
            input.transformA = m_StartTransform;
            input.transformB = candidate.bodyTransform;
            input.useRadii = true;
            b2SimplexCache cache;
            // A count of zero tells b2Distance to start afresh; the cache has no initial value of
            // its own.
            cache.count = 0;
            b2DistanceOutput output;
            b2Distance(&output, &cache, &input);
            if (output.distance <= kOverlapTouchDistance)
                time = 0.0f;
        }
        if (time < 0.0f)
        {
            m_Input.proxyB.Set(shape, child);
            b2TOIOutput output;
            b2TimeOfImpact(&output, &m_Input);
            // A shape already overlapping at the start counts only with startInside. The separated
            // and failed states leave the time at -1.
            if (output.state == b2TOIOutput::e_touching || (output.state == b2TOIOutput::e_overlapped && startInside))
                time = output.t;
        }
        if (time < 0.0f)
            continue;
        // For a cast from (0, 0) to (10, 0), a time of 0.25 gives the position (2.5, 0) and a
        // distance of 2.5.
        const b2Vec2 position = (1.0f - time) * m_Start + time * m_End;
        // The cast keeps its angle: the start's rotation serves every pose.
        candidate.castPose = b2Transform(position, m_StartTransform.q);
        candidate.distance = (position - m_Start).Length();
        candidate.time = time;
        candidate.childIndex = child;
        // Later children are searched only up to the best time so far. After a hit at 0.6, a child
        // that would touch at 0.8 comes back as separated, while one at 0.3 replaces the hit.
        m_Input.tMax = time;
    }
    return candidate.childIndex >= 0;
}

bool Cast2DQueryBase::ComputeHit(const CastCandidate2D& candidate, RaycastHit2D& hit) const
{
    // Guards the cast to b2CircleShape below; a query with another kind of shape gets no hits from
    // here.
    if (m_Shape->GetType() != b2Shape::e_circle)
        return false;
    const b2Shape& shape = *candidate.fixture->GetShape();
    const auto& circle = static_cast<const b2CircleShape&>(*m_Shape);
    b2Manifold manifold;
    manifold.pointCount = 0;
    if (!CollideWithCircle(manifold, shape, candidate.childIndex, candidate.bodyTransform, circle, candidate.castPose) ||
        manifold.pointCount < 1)
        return false;
    b2WorldManifold world;
    // Radii and transforms go in the order CollideWithCircle used, fixture first and circle
    // second, or the normal would be wrong. The resulting point lies midway between the two
    // surfaces.
    world.Initialize(&manifold, candidate.bodyTransform, shape.m_radius, candidate.castPose, circle.m_radius);
    hit.centroid = {candidate.castPose.p.x, candidate.castPose.p.y};
    hit.point = {world.points[0].x, world.points[0].y};
    hit.normal = {world.normal.x, world.normal.y};
    hit.distance = candidate.distance;
    hit.fraction = candidate.time;
    hit.collider = Collider2D::FromFixture(candidate.fixture);
    return true;
}

CircleCast2DQuery::CircleCast2DQuery(const Vector2f& start, const Vector2f& end, float angle, int32_t layerMask,
                                     dynamic_array<RaycastHit2D>& results, float minimumDepth, float maximumDepth,
                                     float radius)
    : Cast2DQueryBase(start, end, angle, layerMask, results, minimumDepth, maximumDepth), m_Radius(radius)
{
    // The circle sits at its own origin, so the position of a cast pose is also its centre, which
    // ComputeHit reports as the centroid.
    m_Circle.m_p.SetZero();
}

// Prepare keeps a pointer to the returned shape, so it has to be a member and not a temporary.
const b2Shape& CircleCast2DQuery::GetShape(int32_t)
{
    m_Circle.m_radius = m_Radius;
    return m_Circle;
}
