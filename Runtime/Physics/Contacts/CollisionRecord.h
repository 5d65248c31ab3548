// CollisionRecord: one touching pair of shapes as the contact reports keep it until the step's messages are
// sent: the pair's events, the two bodies and colliders, the summed impulse, the relative velocity and at most
// 16 contact points. The receiving side is set before each delivery so a script sees the pair from its side.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Vector3f.h"

class Collider;
class Rigidbody;

/// One contact point of a pair: the pair's two colliders, a world point and the world normal.
struct ContactRecord
{
    Collider* colliders[2] = {};
    Vector3f point;
    Vector3f normal;
};

struct CollisionRecord
{
    static constexpr uint32_t kMaxContacts = 16;

    /// Kit pair events: 4 touch found, 8 touch persists, 16 touch lost (several may be set).
    uint32_t events = 0;
    /// 0 or 1: which side the record is being delivered to.
    uint8_t receivingSide = 0;
    /// Null for a static collider's actor.
    Rigidbody* bodies[2] = {};
    Collider* colliders[2] = {};
    /// Sum of the kept contacts' impulse vectors; zero when the kit gave none.
    Vector3f impulse;
    /// Body 0's linear velocity minus body 1's; a body that is not dynamic counts as still.
    Vector3f relativeVelocity;
    ContactRecord contacts[kMaxContacts];
    uint32_t contactCount = 0;
};
