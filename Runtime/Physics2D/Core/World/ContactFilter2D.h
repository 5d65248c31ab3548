// ContactFilter2D: the world's contact filter: two fixtures touch only when one of them can move or senses,
// both colliders are enabled, their layers collide and the pair is not ignored.
#pragma once

#include <box2d/box2d.h>

class ContactFilter2D : public b2ContactFilter
{
public:
    bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override;
};
