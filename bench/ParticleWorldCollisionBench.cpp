// World collisions: one system of 2000 particles moving through a grid of 200 static 2D boxes, a frame through
// the player loop's particle hooks with the collision module asking the 2D physics world at quality high (every
// particle cast every frame through the batched circle casts) beside quality medium (a budget of casts, the
// rest answered from the voxel cache).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Objects/Lifecycle/AddComponent.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Particles/Modules/CollisionModule.h"
#include "Runtime/Particles/Modules/EmissionModule.h"
#include "Runtime/Particles/Modules/InitialModule.h"
#include "Runtime/Particles/Modules/ShapeModule.h"
#include "Runtime/Particles/Systems/ParticleSystem.h"
#include "Runtime/Particles/Systems/ParticleSystemSettings.h"
#include "Runtime/Physics2D/Core/Colliders/BoxCollider2D.h"
#include "Runtime/Physics2D/Core/Settings/Physics2DSettings.h"
#include "Runtime/Physics2D/Core/World/Physics2DManager.h"
#include "Runtime/Physics2D/Core/World/Physics2DState.h"
#include "Runtime/Player/TimeManager.h"
#include "bench/ObjectBenchRuntime.h"

namespace
{
constexpr int kBoxes = 200;
constexpr size_t kParticles = 2000;
constexpr float kFrame = 1.0f / 60.0f;

void SetConstant(MinMaxCurve& curve, float value)
{
    curve.minMaxState = kMinMaxCurveConstant;
    curve.scalar = value;
    curve.isOptimized = curve.BuildCurves(value);
}

template <class T> T* NewManager(int slot)
{
    auto* manager = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    manager->Reset();
    SetManagerInSlot(slot, manager);
    return manager;
}

ParticleClock g_Clock{kFrame, 0.02f, 0.0};

ParticleSystem& TheSystem()
{
    static ParticleSystem* s_System = []
    {
        StartObjectBenchRuntime();
        auto* manager = QUARN_NEW(Physics2DManager, kMemPhysics2D)();
        SetIPhysics2D(manager);
        GetPhysics2DState()->manager = manager;
        NewManager<TimeManager>(kTimeManagerSlot);
        NewManager<Physics2DSettings>(kPhysics2DSettingsSlot);
        // Twenty columns of ten boxes, 2 units apart, centred on the origin.
        for (int i = 0; i < kBoxes; ++i)
        {
            Quarn::GameObject* go = CreateGameObjectWithComponents("box", "Transform", nullptr);
            static_cast<Quarn::Transform*>(go->FindTransform())
                ->SetPosition({float(i % 20) * 2.0f - 19.0f, float(i / 20) * 2.0f - 9.0f, 0.0f});
            AddComponent(go, BoxCollider2D::kClassID, nullptr, nullptr);
        }
        ParticleSystem::SetClockOverride(&g_Clock);
        Quarn::GameObject* go = CreateGameObjectWithComponents("Spray", "Transform", "ParticleSystem", nullptr);
        auto* system = static_cast<ParticleSystem*>(go->FindComponentOfExactClass(ParticleSystem::kClassID));
        system->Stop();
        system->Clear(false, false);
        system->GetReadOnlyState().lengthInSec = 100.0f;
        InitialModule& initial = system->GetInitialModule();
        SetConstant(initial.startLifetime, 1e7f);
        SetConstant(initial.startSpeed, 3.0f);
        SetConstant(initial.startSize, 0.2f);
        initial.gravityModifier = 0.0f;
        initial.maxNumParticles = int32_t(kParticles);
        // A flat circle in the boxes' plane: the particles move within it.
        ShapeModule& shape = system->GetShapeModule();
        shape.SetEnabled(true);
        shape.type = kShapeCircle;
        shape.radius = 18.0f;
        EmissionModule& emission = system->GetEmissionModule();
        SetConstant(emission.rate, 0.0f);
        emission.m_BurstCount = 1;
        emission.time[0] = 0.0f;
        emission.cnt[0] = emission.cntmax[0] = uint16_t(kParticles);
        CollisionModule& collision = system->GetCollisionModule();
        collision.SetEnabled(true);
        collision.type = CollisionModule::kWorld;
        collision.collisionMode = 1;
        collision.voxelSize = 0.5f;
        SetConstant(collision.m_Bounce, 1.0f);
        SetConstant(collision.m_Dampen, 0.0f);
        system->Play();
        g_Clock.time += kFrame;
        ParticleSystem::BeginUpdateAll();
        ParticleSystem::EndUpdateAll();
        return system;
    }();
    return *s_System;
}

void BM_WorldCollision(benchmark::State& state)
{
    ParticleSystem& system = TheSystem();
    system.GetCollisionModule().quality = int32_t(state.range(0));
    for (auto _ : state)
    {
        g_Clock.time += kFrame;
        ParticleSystem::BeginUpdateAll();
        ParticleSystem::EndUpdateAll();
    }
    state.counters["particles"] = double(system.GetParticleCount());
}
BENCHMARK(BM_WorldCollision)->ArgName("quality")->Arg(CollisionModule::kHigh)->Arg(CollisionModule::kMedium)
    ->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
