// Fixture matching: shapes compared field by field, the fixture settings the collider gives compared with
// what the library keeps.
#include "Runtime/Physics2D/Core/Colliders/FixtureMatch.h"

#include <cstring>

namespace
{
// Compares bits, not values: 0.0 and -0.0 count as different, while a NaN matches an identical
// NaN. A tiny change in a coordinate is therefore never taken for no change.
bool Same(const b2Vec2& a, const b2Vec2& b)
{
    return std::memcmp(&a, &b, sizeof(b2Vec2)) == 0;
}

bool Same(float a, float b)
{
    return std::memcmp(&a, &b, sizeof(float)) == 0;
}

// Both arrays must hold at least `count` points, so callers compare the two counts first. Order
// matters: the same outline starting at another vertex does not match.
bool SamePoints(const b2Vec2* a, const b2Vec2* b, int count)
{
    for (int i = 0; i < count; ++i)
        if (!Same(a[i], b[i]))
            return false;
    return true;
}

bool SameShape(const b2Shape& a, const b2Shape& b)
{
    // The type test comes first because the casts below rely on both shapes being of the type that
    // the switch reads from `a`.
    if (a.GetType() != b.GetType() || !Same(a.m_radius, b.m_radius))
        return false;
    switch (a.GetType())
    {
    case b2Shape::e_circle:
        return Same(static_cast<const b2CircleShape&>(a).m_p, static_cast<const b2CircleShape&>(b).m_p);
    case b2Shape::e_polygon:
    {
        const auto& p = static_cast<const b2PolygonShape&>(a);
        const auto& q = static_cast<const b2PolygonShape&>(b);
        // Normals and centroid are left out of the comparison; for polygon collider pieces
        // SetFromHull derives them from these vertices.
        return p.m_count == q.m_count && SamePoints(p.m_vertices, q.m_vertices, p.m_count);
    }
    case b2Shape::e_edge:
    {
        const auto& p = static_cast<const b2EdgeShape&>(a);
        const auto& q = static_cast<const b2EdgeShape&>(b);
        return p.m_oneSided == q.m_oneSided && Same(p.m_vertex0, q.m_vertex0) && Same(p.m_vertex1, q.m_vertex1) &&
               Same(p.m_vertex2, q.m_vertex2) && Same(p.m_vertex3, q.m_vertex3);
    }
    case b2Shape::e_chain:
    {
        const auto& p = static_cast<const b2ChainShape&>(a);
        const auto& q = static_cast<const b2ChainShape&>(b);
        return p.m_count == q.m_count && SamePoints(p.m_vertices, q.m_vertices, p.m_count) &&
               Same(p.m_prevVertex, q.m_prevVertex) && Same(p.m_nextVertex, q.m_nextVertex);
    }
    default:
        // A shape type not handled above never matches, so its fixtures are not reported as
        // reusable.
        return false;
    }
}

bool SameSettings(b2Fixture& fixture, const b2FixtureDef& definition)
{
    // One differing setting is enough to fail: a new mask or friction gives no match even when
    // every shape is identical.
    const b2Filter& filter = fixture.GetFilterData();
    return fixture.GetUserData().pointer == definition.userData.pointer && Same(fixture.GetFriction(), definition.friction) &&
           Same(fixture.GetRestitution(), definition.restitution) &&
           Same(fixture.GetRestitutionThreshold(), definition.restitutionThreshold) &&
           Same(fixture.GetDensity(), definition.density) && fixture.IsSensor() == definition.isSensor &&
           filter.categoryBits == definition.filter.categoryBits && filter.maskBits == definition.filter.maskBits &&
           filter.groupIndex == definition.filter.groupIndex;
}
} // namespace

bool FixturesMatch(const dynamic_array<b2Fixture*>& fixtures, const b2FixtureDef& definition, const b2Body& body,
                   b2Shape* const* shapes, int shapeCount)
{
    // Without a shape array the definition's own shape stands for a single fixture and shapeCount
    // is ignored. With one, the counts must agree: an edge line of 4 kept points passes 3 shapes
    // and needs 3 existing fixtures.
    const size_t count = shapes != nullptr ? size_t(shapeCount) : 1;
    if (fixtures.size() != count || (shapes == nullptr && definition.shape == nullptr))
        return false;
    for (size_t i = 0; i < count; ++i)
    {
        b2Fixture& fixture = *fixtures[i];
        const b2Shape* shape = shapes != nullptr ? shapes[i] : definition.shape;
        // Fixtures and shapes are paired by index, so the same shapes in another order do not
        // match. The null test must stay ahead of SameShape, which dereferences the shape.
        if (fixture.GetBody() != &body || shape == nullptr || !SameShape(*fixture.GetShape(), *shape) ||
            !SameSettings(fixture, definition))
            return false;
    }
    return true;
}
