// The 2D physics manager's queries: the front ends that turn origins, directions and distances into segments
// and hand the results back, over the overlap, ray and circle-cast queries.
#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Physics2D/Core/Bodies/Rigidbody2D.h"
#include "Runtime/Physics2D/Core/Colliders/Collider2D.h"
#include "Runtime/Physics2D/Core/Queries/CircleCast2DQuery.h"
#include "Runtime/Physics2D/Core/Queries/OverlapQueries2D.h"
#include "Runtime/Physics2D/Core/Queries/Raycast2DQuery.h"
#include "Runtime/Physics2D/Core/Settings/Physics2DSettings.h"
#include "Runtime/Physics2D/Core/World/Physics2DManager.h"
#include "Runtime/Physics2D/Core/World/Physics2DHelpers.h"

namespace
{
constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr size_t kQueryHitReserve = 16;

// The direction's unit vector: (3, 4) has length 5 and gives (0.6, 0.8). A zero vector stays zero,
// so the ray ends at its own origin and a ray cast can then report only colliders holding that
// point.
Vector2f NormalizedQueryDirection(const Vector2f& direction)
{
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    // The negated test also sends a length that is not a number down the zero path, which a plain
    // comparison with 0 would let through.
    if (!(length > 0.0f))
        return {0.0f, 0.0f};
    return {direction.x / length, direction.y / length};
}

/// The end of a ray of `distance` (unbounded: 100000) from `origin` along the unit `direction`; an end that
/// is infinitely (or not a number) far falls back to 100000 units.
Vector2f QueryRayEnd(const Vector2f& origin, const Vector2f& direction, float distance)
{
    // Infinity has to be replaced before the multiplication: infinity times a zero component is
    // not a number, so even a ray straight along x would lose its y.
    const float length = distance == kInfinity ? kUnboundedQueryLength : distance;
    Vector2f end{origin.x + direction.x * length, origin.y + direction.y * length};
    // Measured squared, as the ray core measures it: a segment of 3.4e38 units is too long to cast.
    const float dx = end.x - origin.x, dy = end.y - origin.y;
    // The squared length overflows long before the end point does: a distance of 1e20 along x
    // gives a finite end, but 1e40 does not fit a float, so the end moves to 100000 units.
    if (!std::isfinite(dx * dx + dy * dy))
        end = {origin.x + direction.x * kUnboundedQueryLength, origin.y + direction.y * kUnboundedQueryLength};
    return end;
}

/// Copies the first min(capacity, hits) records, fractions scaled back for an unbounded query.
int32_t CopyHits(const dynamic_array<RaycastHit2D>& found, RaycastHit2D* hits, int32_t capacity, bool unbounded)
{
    // Truncation keeps the front of the array, so the order the query left decides which hits
    // survive.
    const int32_t count = std::min(capacity, int32_t(found.size()));
    for (int32_t i = 0; i < count; ++i)
    {
        hits[i] = found[size_t(i)];
        // A hit 50 units along the 100000-unit segment has the fraction 0.0005; scaling turns it
        // back into 50, so an unbounded query reports units rather than a share of the length.
        if (unbounded)
            hits[i].fraction *= kUnboundedQueryLength;
    }
    return count;
}
} // namespace

int32_t Physics2DManager::OverlapPoint(const Vector2f& point, int32_t layerMask, dynamic_array<Collider2D*>& results,
                                       float minimumDepth, float maximumDepth)
{
    // Normalising here lets callers pass infinite or reversed depth bounds; the filter itself
    // compares against an ordered range.
    OverlapPointQuery2D query(point, layerMask, NormalizeDepthRange(minimumDepth, maximumDepth), results);
    return query.RunQuery();
}

Collider2D* Physics2DManager::OverlapCircle(const Vector2f& point, float radius, int32_t layerMask, float minimumDepth,
                                            float maximumDepth)
{
    dynamic_array<Collider2D*> results(kMemTempAlloc);
    OverlapCircleQuery2D query(point, radius, layerMask, NormalizeDepthRange(minimumDepth, maximumDepth), results);
    // The query leaves its results in ascending depth, so the first entry is the overlapping
    // collider with the lowest z.
    return query.RunQuery() != 0 ? results[0] : nullptr;
}

// The segment is cast as given, so fractions run from 0 at the start to 1 at the end. New hits
// follow those the caller's array already holds, and the returned count includes both.
int32_t Physics2DManager::LinecastAll(const Vector2f& start, const Vector2f& end, int32_t layerMask, int32_t flags,
                                      dynamic_array<RaycastHit2D>& results, float minimumDepth, float maximumDepth)
{
    Raycast2DQuery query(layerMask, NormalizeDepthRange(minimumDepth, maximumDepth), start, end, results);
    return query.RunQuery(flags);
}

// Gathers the whole ray's hits through RaycastAll and keeps the front of the list. They arrive in
// ascending fraction, so a capacity of 1 yields the nearest hit; the return value is the number
// copied, not the number found.
int32_t Physics2DManager::Raycast(const Vector2f& origin, const Vector2f& direction, int32_t layerMask, int32_t flags,
                                  RaycastHit2D* hits, int32_t capacity, float distance, float minimumDepth,
                                  float maximumDepth)
{
    // A capacity of 0 or less (or no room at all) copies nothing.
    if (capacity <= 0 || hits == nullptr)
        return 0;
    dynamic_array<RaycastHit2D> found(kMemTempAlloc);
    // Room for the hits of a typical ray at once, rather than doubling up to it from one.
    found.reserve(kQueryHitReserve);
    RaycastAll(origin, direction, layerMask, flags, found, distance, minimumDepth, maximumDepth);
    // RaycastAll scaled the fractions already.
    return CopyHits(found, hits, capacity, false);
}

int32_t Physics2DManager::RaycastAll(const Vector2f& origin, const Vector2f& direction, int32_t layerMask,
                                     int32_t flags, dynamic_array<RaycastHit2D>& results, float distance,
                                     float minimumDepth, float maximumDepth)
{
    // Marks where this call's hits begin, so that the scaling below leaves the fractions of
    // earlier records alone.
    const size_t first = results.size();
    const Vector2f unit = NormalizedQueryDirection(direction);
    const Vector2f end = QueryRayEnd(origin, unit, distance);
    Raycast2DQuery query(layerMask, NormalizeDepthRange(minimumDepth, maximumDepth), origin, end, results);
    const int32_t count = query.RunQuery(flags);
    // Only an infinite distance is scaled, since the segment was then 100000 units long by
    // substitution. With a finite distance, fractions stay shares of the segment.
    if (distance == kInfinity)
        for (size_t i = first; i < results.size(); ++i)
            results[i].fraction *= kUnboundedQueryLength;
    return count;
}

int32_t Physics2DManager::CircleCast(const Vector2f& origin, const Vector2f& direction, int32_t layerMask,
                                     RaycastHit2D* hits, int32_t capacity, float radius, float distance,
                                     float minimumDepth, float maximumDepth)
{
    // A radius of 1e-4 or less, or one that is not a number, casts nothing; it does not turn into
    // a ray cast.
    if (capacity <= 0 || hits == nullptr || !(radius > 1e-4f))
        return 0;
    // Nothing that is not finite may reach the library's sweeps and tree queries.
    if (!Finite(origin) || !Finite(direction) || !std::isfinite(radius))
        return 0;
    const Vector2f unit = NormalizedQueryDirection(direction);
    const Vector2f end = QueryRayEnd(origin, unit, distance);
    if (!Finite(end))
        return 0;
    dynamic_array<RaycastHit2D> found(kMemTempAlloc);
    found.reserve(kQueryHitReserve);
    CircleCast2DQuery query(origin, end, 0.0f, layerMask, found, minimumDepth, maximumDepth, radius);
    query.RunQuery(0);
    // The cast ran on the substituted 100000-unit segment, so CopyHits does the scaling here,
    // unlike in Raycast, where RaycastAll has done it.
    return CopyHits(found, hits, capacity, distance == kInfinity);
}

// Intersects a 3D ray with flat colliders, each lying in the plane of its own z. The ray's xy
// projection is cast first to find candidates whose depth lies between the ray's ends; each
// candidate is then kept only if it contains the exact point where the ray crosses its plane.
// Results come out in the order the ray meets them.
int32_t Physics2DManager::GetRayIntersection(const Vector3f& origin, const Vector3f& direction, int32_t layerMask,
                                             dynamic_array<RaycastHit2D>& results, float distance)
{
    // Unlike RaycastAll, this replaces the caller's results; clearing before the early return
    // leaves them empty on a miss too.
    results.clear();
    Vector3f unit = direction;
    const float length3 = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    if (length3 > 0.0f)
        unit = {direction.x / length3, direction.y / length3, direction.z / length3};
    else
        unit = {0.0f, 0.0f, 0.0f};
    const float length = distance == kInfinity ? kUnboundedQueryLength : distance;
    const float zEnd = origin.z + length * unit.z;
    // A ray that moves 1e-6 or less in z crosses no collider plane in a usable way, so it reports
    // nothing.
    if (!(std::fabs(origin.z - zEnd) > 1e-6f))
        return 0;
    dynamic_array<RaycastHit2D> found(kMemTempAlloc);
    const Vector2f start{origin.x, origin.y};
    const Vector2f end{origin.x + length * unit.x, origin.y + length * unit.y};
    Raycast2DQuery query(layerMask, NormalizeDepthRange(origin.z, zEnd), start, end, found);
    // Flag 1 counts colliders holding the start whatever the settings say. It is essential for a
    // ray straight along z: its projection has no length, so the start-inside pass alone finds the
    // candidates.
    query.RunQuery(1);

    const bool towardsPositive = zEnd > origin.z;
    // The 2D query sorted by fraction along the projection, which says nothing about the order in
    // which planes are crossed. Sorting by depth in the direction of travel puts the first plane
    // met in front.
    std::sort(found.begin(), found.end(), [towardsPositive](const RaycastHit2D& a, const RaycastHit2D& b) {
        const float da = GetColliderDepth(*a.collider), db = GetColliderDepth(*b.collider);
        return towardsPositive ? da < db : da > db;
    });
    // The plane normal's sign follows the direction of travel. From z 10 down to a collider at z 0
    // with unit z -1, s is -1, the denominator is 1 and t is (0 - 10) * -1 / 1 = 10.
    const float s = origin.z < zEnd ? 1.0f : -1.0f;
    for (const RaycastHit2D& hit : found)
    {
        // The ray against the plane z = depth with normal (0, 0, s).
        const float depth = GetColliderDepth(*hit.collider);
        const float denominator = unit.z * s;
        if (!(std::fabs(denominator) > 1e-6f))
            continue;
        const float t = (depth - origin.z) * s / denominator;
        // A collider at exactly the origin's depth gives t = 0 and is dropped.
        if (!(t > 0.0f))
            continue;
        const Vector2f p{origin.x + t * unit.x, origin.y + t * unit.y};
        // The projection may cross a collider's outline far from where the ray meets its plane, so
        // the candidate is tested again at the crossing point.
        if (!hit.collider->OverlapPoint(p))
            continue;
        RaycastHit2D kept = hit;
        kept.point = p;
        kept.distance = kept.fraction = distance == kInfinity ? t : t / distance;
        results.push_back(kept);
    }
    return int32_t(results.size());
}

bool Physics2DManager::GetRayIntersectionFirstHit(const Vector3f& origin, const Vector3f& direction, int32_t layerMask,
                                                  RaycastHit2D& hit, float distance)
{
    dynamic_array<RaycastHit2D> results(kMemTempAlloc);
    if (GetRayIntersection(origin, direction, layerMask, results, distance) == 0)
        return false;
    // Results are in order of travel, so the first is the nearest; on a miss the caller's record
    // stays untouched.
    hit = results[0];
    return true;
}

// Casts one circle per request in the xy plane and packs the hits together. Misses leave no gap,
// so a result is matched to its request by id, not by index.
int32_t Physics2DManager::BatchedCircleCasts(const dynamic_array<CircleCastRequest2D>& requests,
                                             CircleCastResult2D* results, int32_t layerMask, int32_t lastIndex)
{
    // A negative last index leaves no room: nothing is written.
    if (lastIndex < 0 || results == nullptr)
        return 0;
    const float skin = GetPhysics2DPolygonRadius();
    int32_t written = 0;
    for (const CircleCastRequest2D& request : requests)
    {
        const Vector2f start{request.start.x, request.start.y};
        const Vector2f along{request.end.x - request.start.x, request.end.y - request.start.y};
        const float distance = std::sqrt(along.x * along.x + along.y * along.y);
        RaycastHit2D hit;
        if (CircleCast(start, along, layerMask, &hit, 1, request.radius, distance, -kInfinity, kInfinity) == 0)
            continue;
        CircleCastResult2D& result = results[written];
        result.id = request.id;
        // The point is the circle's centre at the hit, moved along the normal by the polygon
        // radius, not the contact point. With a skin of 0.01, centre (0, 1) and normal (0, 1) give
        // (0, 1.01); z comes from the request's end.
        result.point = {hit.centroid.x + skin * hit.normal.x, hit.centroid.y + skin * hit.normal.y, request.end.z};
        result.normal = {hit.normal.x, hit.normal.y, 0.0f};
        result.colliderInstanceID = hit.collider->GetInstanceID();
        const Rigidbody2D* body = hit.collider->GetAttachedRigidbody(false);
        // A collider without a body reports its own instance ID in the body field as well.
        result.bodyInstanceID = body != nullptr ? body->GetInstanceID() : result.colliderInstanceID;
        // lastIndex is the last slot that may be written, not a count: 0 allows one result and 2
        // allows three. The increment happens even on the break, so the returned number includes
        // that last result.
        if (written++ == lastIndex)
            break;
    }
    return written;
}
