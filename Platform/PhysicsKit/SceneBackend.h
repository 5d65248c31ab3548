// The solver library's world behind a scene, with a dispatcher that asks the scene's filter for each
// candidate pair and lets only resolving pairs reach the solver.
#pragma once

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>

namespace PhysicsKit
{
class Scene;

class FilteringDispatcher final : public btCollisionDispatcher
{
public:
    FilteringDispatcher(btCollisionConfiguration* configuration, Scene& scene)
        : btCollisionDispatcher(configuration), m_Scene(scene)
    {
    }
    bool needsCollision(const btCollisionObject* body0, const btCollisionObject* body1) override;
    bool needsResponse(const btCollisionObject* body0, const btCollisionObject* body1) override;

private:
    Scene& m_Scene;
};

class SceneBackend
{
public:
    explicit SceneBackend(Scene& scene)
        : dispatcher(&configuration, scene), world(&dispatcher, &broadphase, &solver, &configuration)
    {
    }
    btDefaultCollisionConfiguration configuration;
    FilteringDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
};
} // namespace PhysicsKit
