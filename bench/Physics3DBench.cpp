// 3D physics: 1000 falling bodies stepped through the physics manager's fixed step (the kit's step on the job
// system's dispatcher, the completion wait, the fetch and the write-back into the bodies' Transforms in depth
// order) beside the same bodies in a bare rigid-body world of the solver library stepped directly, then a plain
// loop copying every body's pose into a Transform. Each run of either side starts from bodies of its own at the
// same heights.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "Runtime/Objects/Lifecycle/AddComponent.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Physics/Bodies/Rigidbody.h"
#include "Runtime/Physics/Manager/PhysicsManager.h"
#include "Runtime/Player/TimeManager.h"
#include "bench/BenchManagers.h"
#include "bench/ObjectBenchRuntime.h"

namespace
{
constexpr float kStep = 0.02f;

PhysicsManager* gManager = nullptr;

void StartRuntime()
{
    StartObjectBenchRuntime();
    NewBenchManager<TimeManager>(kTimeManagerSlot)->SetFixedTimestep(kStep);
    gManager = NewBenchManager<PhysicsManager>(kPhysicsManagerSlot);
}

/// The body at `i` of a 25-wide grid, two units apart.
btVector3 BodyStart(int i)
{
    return {float(i % 25) * 2.0f, 100.0f + float(i / 25) * 2.0f, 0.0f};
}

std::vector<Quarn::GameObject*> MakeObjects(int count, bool withBodies)
{
    std::vector<Quarn::GameObject*> objects;
    for (int i = 0; i < count; ++i)
    {
        Quarn::GameObject* go = CreateGameObjectWithComponents("body", "Transform", nullptr);
        const btVector3 start = BodyStart(i);
        static_cast<Quarn::Transform*>(go->FindTransform())->SetPosition({start.x(), start.y(), start.z()});
        if (withBodies)
            AddComponent(go, Rigidbody::kClassID, nullptr, nullptr);
        objects.push_back(go);
    }
    return objects;
}

void DestroyAll(const std::vector<Quarn::GameObject*>& objects)
{
    for (Quarn::GameObject* go : objects)
        DestroyObjectWithChecks(go, false);
}

void BodiesThroughTheManager(benchmark::State& state)
{
    const int count = int(state.range(0));
    const std::vector<Quarn::GameObject*> objects = MakeObjects(count, true);
    for (auto _ : state)
        gManager->FixedUpdate();
    state.SetItemsProcessed(state.iterations() * count);
    DestroyAll(objects);
}

/// The same bodies as the kit makes them (an empty compound, mass 1, inertia 1, no deactivation) in a world of
/// the same parts, stepped once per iteration, then every pose copied into its Transform.
void BodiesInABareWorld(benchmark::State& state)
{
    const int count = int(state.range(0));
    const std::vector<Quarn::GameObject*> objects = MakeObjects(count, false);
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
    world.setGravity({0.0f, -9.81f, 0.0f});
    std::vector<std::unique_ptr<btCompoundShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    for (int i = 0; i < count; ++i)
    {
        shapes.push_back(std::make_unique<btCompoundShape>());
        btTransform start;
        start.setIdentity();
        start.setOrigin(BodyStart(i));
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, shapes.back().get(), {1.0f, 1.0f, 1.0f});
        info.m_startWorldTransform = start;
        bodies.push_back(std::make_unique<btRigidBody>(info));
        bodies.back()->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(bodies.back().get());
    }
    std::vector<Quarn::Transform*> transforms;
    for (Quarn::GameObject* go : objects)
        transforms.push_back(static_cast<Quarn::Transform*>(go->FindTransform()));
    for (auto _ : state)
    {
        world.stepSimulation(kStep, 0, kStep);
        for (int i = 0; i < count; ++i)
        {
            const btTransform& pose = bodies[size_t(i)]->getWorldTransform();
            const btVector3& p = pose.getOrigin();
            const btQuaternion q = pose.getRotation();
            transforms[size_t(i)]->SetPositionAndRotation({p.x(), p.y(), p.z()}, {q.x(), q.y(), q.z(), q.w()});
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
    for (auto& body : bodies)
        world.removeRigidBody(body.get());
    DestroyAll(objects);
}

BENCHMARK(BodiesThroughTheManager)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BodiesInABareWorld)->Arg(1000)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    StartRuntime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
