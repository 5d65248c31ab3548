// Physics2DState: the one record of the program's 2D world: the module object, the Box2D world, its static
// ground body, the contact listener and the contact filter. Created when the settings class initialises and
// destroyed at its clean-up.
#pragma once

#include <box2d/box2d.h>

#include "Runtime/Physics2D/Core/Contacts/CollisionListener2D.h"
#include "Runtime/Physics2D/Core/World/ContactFilter2D.h"

class IPhysics2D;
class Physics2DManager;

struct Physics2DState
{
    IPhysics2D* manager = nullptr;
    b2World* world = nullptr;
    b2Body* groundBody = nullptr;
    CollisionListener2D listener;
    ContactFilter2D filter;

    /// A world with `gravity`, the listener and filter installed, and the ground body at the origin.
    void CreateWorld(const b2Vec2& gravity);
    /// Destroys the ground body and the world.
    void DestroyWorld();
    /// Rebuilds the world with the settings' gravity when it holds nothing but a bare ground body.
    void RecreateWorldIfEmpty();
};

/// Makes the record with a world of gravity (0, -9.81) and installs the player-loop hooks.
void CreatePhysics2DState();
void DestroyPhysics2DState();
Physics2DState* GetPhysics2DState();

/// The first three fields of the record; null without it.
Physics2DManager* GetPhysics2DManager();
b2World* GetPhysics2DWorld();
b2Body* GetPhysics2DGroundBody();

/// Whether the world may be changed now: it exists and is not inside a step.
bool IsPhysics2DWorldUnlocked();
