// ContactPairRecord: what the listener keeps per touching pair of colliders and queues for the script
// messages: the bodies and colliders in fixture order, the last manifold, the relative velocity and the pair's
// state.
#pragma once

#include <cstdint>

class Collider2D;
class Rigidbody2D;

enum ContactPairState : int32_t
{
    kContactDead = 0,
    kContactEnter = 1,
    kContactExit = 2,
    kContactExitBeforeEnter = 3,
    kContactStay = 4,
    kContactSuspended = 5,
};

struct ContactPairRecord
{
    Rigidbody2D* rigidbodyA = nullptr;
    Rigidbody2D* rigidbodyB = nullptr;
    Collider2D* colliderA = nullptr;
    Collider2D* colliderB = nullptr;
    /// Manifold points at the last pre-solve (0 to 2).
    int32_t pointCount = 0;
    /// Touching fixture contacts between the two colliders.
    int32_t fixturePairCount = 0;
    /// World manifold of the last pre-solved contact; the normal points from A to B.
    float normal[2] = {0.0f, 0.0f};
    float points[2][2] = {{0.0f, 0.0f}, {0.0f, 0.0f}};
    float separations[2] = {0.0f, 0.0f};
    /// B's velocity at point 0 minus A's.
    float relativeVelocity[2] = {0.0f, 0.0f};
    int32_t state = kContactDead;
    /// Set while side A's receivers are served.
    uint8_t flipped = 0;
    uint8_t trigger = 0;
    /// An Enter for this pair has been queued.
    uint8_t reported = 0;
    uint8_t enabled = 0;
};
