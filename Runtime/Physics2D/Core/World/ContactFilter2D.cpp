/*
 * Box2D asks this filter whether two fixtures may touch. The tests end with the hash lookup of
 * ignored pairs, and the first that fails rejects the pair. Missing settings, game objects or
 * manager skip their own test, so the pair passes it.
 */
#include "Runtime/Physics2D/Core/World/ContactFilter2D.h"

#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Physics2D/Core/Colliders/Collider2D.h"
#include "Runtime/Physics2D/Core/Settings/Physics2DSettings.h"
#include "Runtime/Physics2D/Core/World/Physics2DManager.h"
#include "Runtime/Physics2D/Core/World/Physics2DState.h"

bool ContactFilter2D::ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB)
{
    // A kinematic body against static ground stops here, while a kinematic body against a static
    // sensor goes on to the next tests.
    if (fixtureA->GetBody()->GetType() != b2_dynamicBody && fixtureB->GetBody()->GetType() != b2_dynamicBody &&
        !fixtureA->IsSensor() && !fixtureB->IsSensor())
        return false;
    Collider2D* a = Collider2D::FromFixture(fixtureA);
    Collider2D* b = Collider2D::FromFixture(fixtureB);
    if (a == nullptr || b == nullptr || !a->GetEnabled() || !b->GetEnabled())
        return false;
    if (const Physics2DSettings* settings = GetPhysics2DSettingsPtr())
    {
        const Quarn::GameObject* goA = a->GetGameObjectPtr();
        const Quarn::GameObject* goB = b->GetGameObjectPtr();
        if (goA != nullptr && goB != nullptr &&
            settings->GetIgnoreLayerCollision(int(goA->GetLayer()), int(goB->GetLayer())))
            return false;
    }
    Physics2DManager* manager = GetPhysics2DManager();
    return manager == nullptr || !manager->IsIgnoredPair(a, b);
}
