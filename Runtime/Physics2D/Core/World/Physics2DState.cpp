/*
 * Owns the single state record and builds and tears down the Box2D world inside it. The player
 * loop enters through two hooks that forward to the manager, and the getters give null while there
 * is no record. The module has to be registered before CreatePhysics2DState, which reads it once;
 * otherwise the manager stays null and the hooks do nothing.
 */
#include "Runtime/Physics2D/Core/World/Physics2DState.h"

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Player/Loop/PlayerLoopHooks.h"
#include "Runtime/Physics2D/Interface/IPhysics2D.h"
#include "Runtime/Physics2D/Core/Settings/Physics2DSettings.h"
#include "Runtime/Physics2D/Core/World/Physics2DManager.h"

namespace
{
Physics2DState* gState = nullptr;

void FixedStepHook()
{
    if (gState != nullptr && gState->manager != nullptr)
        gState->manager->FixedUpdate();
}

void PerFrameHook()
{
    if (gState != nullptr && gState->manager != nullptr)
        gState->manager->DynamicUpdate();
}
} // namespace

void Physics2DState::CreateWorld(const b2Vec2& gravity)
{
    world = new b2World(gravity);
    // The world keeps bare pointers to these two members, so the record must outlive it.
    world->SetContactListener(&listener);
    world->SetContactFilter(&filter);
    b2BodyDef definition;
    definition.type = b2_staticBody;
    groundBody = world->CreateBody(&definition);
}

void Physics2DState::DestroyWorld()
{
    if (world == nullptr)
        return;
    // The colliders of the last contacts may be gone: the world's teardown reports nothing.
    world->SetContactListener(nullptr);
    if (groundBody != nullptr)
        world->DestroyBody(groundBody);
    // This also frees any bodies and joints still in the world, so pointers to them are dead
    // afterwards.
    delete world;
    world = nullptr;
    groundBody = nullptr;
}

void Physics2DState::RecreateWorldIfEmpty()
{
    // A body count of 1 is the ground body alone. A locked world is in the middle of a step and
    // cannot be deleted.
    if (world == nullptr || world->IsLocked() || world->GetBodyCount() > 1 || world->GetJointCount() != 0)
        return;
    if (groundBody != nullptr && (groundBody->GetFixtureList() != nullptr || groundBody->GetJointList() != nullptr))
        return;
    Vector2f gravity{0.0f, -9.81f};
    if (const Physics2DSettings* settings = GetPhysics2DSettingsPtr())
        gravity = settings->GetGravity();
    DestroyWorld();
    CreateWorld(b2Vec2(gravity.x, gravity.y));
}

void CreatePhysics2DState()
{
    if (gState != nullptr)
        return;
    gState = QUARN_NEW(Physics2DState, kMemPhysics)();
    gState->manager = GetIPhysics2D();
    gState->CreateWorld(b2Vec2(0.0f, -9.81f));
    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    hooks.physics2DFixedStep = &FixedStepHook;
    hooks.physics2DAfterFixedSteps = &PerFrameHook;
}

void DestroyPhysics2DState()
{
    if (gState == nullptr)
        return;
    // The world goes first, since it points into the record.
    gState->DestroyWorld();
    gState->manager = nullptr;
    QuarnDelete(gState, kMemPhysics);
    gState = nullptr;
}

Physics2DState* GetPhysics2DState()
{
    return gState;
}

Physics2DManager* GetPhysics2DManager()
{
    // The cast is unchecked: it relies on the registered module being a Physics2DManager.
    return gState != nullptr ? static_cast<Physics2DManager*>(gState->manager) : nullptr;
}

b2World* GetPhysics2DWorld()
{
    return gState != nullptr ? gState->world : nullptr;
}

b2Body* GetPhysics2DGroundBody()
{
    return gState != nullptr ? gState->groundBody : nullptr;
}

bool IsPhysics2DWorldUnlocked()
{
    return gState != nullptr && gState->world != nullptr && !gState->world->IsLocked();
}
