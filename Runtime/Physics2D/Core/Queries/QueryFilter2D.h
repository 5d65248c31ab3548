// QueryFilter2D: what every 2D query applies to a fixture the world reports (triggers, layer mask, depth range)
// and the normalised depth range it compares against.
#pragma once

#include <cstdint>

class b2Fixture;
class Collider2D;

/// A depth range with its infinities replaced by the largest floats and its ends in order.
struct DepthRange2D
{
    float minimum;
    float maximum;
};

/// -infinity and +infinity become the largest floats; a minimum not below the maximum swaps the two.
DepthRange2D NormalizeDepthRange(float minimum, float maximum);

/// The z of the world position of the collider's game object.
float GetColliderDepth(const Collider2D& collider);

/// The fixture's collider when the fixture passes the query filter: not a sensor (unless queries hit
/// triggers; without settings they do), with a collider on a game object whose layer is in the mask, at a depth inside the range.
Collider2D* FilterQueryFixture(const b2Fixture* fixture, int32_t layerMask, const DepthRange2D& depths);

/// Whether a ray or cast counts colliders holding its start as hits: flag bit 0, or the settings' rule (on
/// without settings).
bool QueryStartsInColliders(int32_t flags);

/// Squared length at or below which a segment casts nothing (2^-46).
constexpr float kQuerySegmentEpsilonSquared = 1.4210855e-14f;
/// The length of an unbounded ray or cast.
constexpr float kUnboundedQueryLength = 100000.0f;
