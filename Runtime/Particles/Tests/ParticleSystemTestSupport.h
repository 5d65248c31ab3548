// Shared fixture of the particle system component tests: the object model started the way the player starts
// it, a clock the tests set, systems on their own game objects, and frames run through the two update hooks.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Tests/ObjectTestFixture.h"
#include "Runtime/Particles/Modules/InitialModule.h"
#include "Runtime/Particles/Renderer/ParticleSystemRenderer.h"
#include "Runtime/Particles/Systems/ParticleSystem.h"
#include "Runtime/Particles/Systems/ParticleSystemSettings.h"
#include "Runtime/Particles/Systems/ParticleSystemState.h"
#include "Runtime/Physics/Interface/IPhysics.h"

namespace ParticleSystemTests
{
/// A curve's constant value, its fast forms rebuilt.
inline void SetConstant(MinMaxCurve& curve, float value)
{
    curve.minMaxState = kMinMaxCurveConstant;
    curve.scalar = value;
    curve.isOptimized = curve.BuildCurves(value);
}

/// `count` particles at rest at the origin, newborn, of life 1 s, size 1, white, with distinct seeds.
inline void FillParticles(ParticleSystemParticles& particles, size_t count)
{
    ASSERT_TRUE(particles.SetCount(count));
    for (size_t i = 0; i < count; ++i)
    {
        particles.position[i] = particles.velocity[i] = particles.animatedVelocity[i] = Vector3f{};
        particles.lifetime[i] = 0.0f;
        particles.invStartLifetime[i] = 1.0f;
        particles.size[i] = 1.0f;
        particles.color[i] = ColorRGBA32{255, 255, 255, 255};
        particles.randomSeed[i] = uint32_t(i) * 7919u + 1u;
        particles.rotation[i] = 0.0f;
        if (particles.usesRotationalSpeed)
            particles.rotationalSpeed[i] = 0.0f;
        if (particles.uses3DRotation)
        {
            particles.rotationX[i] = particles.rotationY[i] = 0.0f;
            if (particles.usesRotationalSpeed)
                particles.rotationalSpeedX[i] = particles.rotationalSpeedY[i] = 0.0f;
        }
    }
}

/// A physics module installed for its lifetime whose gravity pulls along −Y, so that gravity costs no fallback
/// warning.
class DownwardPhysics : public IPhysics
{
public:
    DownwardPhysics() { SetIPhysics(this); }
    ~DownwardPhysics() override { SetIPhysics(nullptr); }
    ScriptingObjectPtr ConvertCollisionToScripting(void*) override { return ScriptingObjectPtr{}; }
    Vector3f GetGravity() override { return Vector3f{0.0f, -9.81f, 0.0f}; }
};

class ParticleSystemFixture : public ObjectTests::ObjectFixture
{
protected:
    void SetUp() override
    {
        ObjectFixture::SetUp();
        CreateMessageHandlerTable();
        Object::CallClassInitializeCallbacks();
        FinishMessageHandlerRegistration();
        ParticleSystem::SetClockOverride(&clock);
    }

    void TearDown() override
    {
        ParticleSystem::SetClockOverride(nullptr);
        ObjectFixture::TearDown();
        DestroyMessageHandlerTable();
    }

    /// A stopped, empty system on a new active game object, emitting `rate` particles per second of
    /// `lifetime` seconds from no shape (every particle at the emitter, moving along +Z at speed 1).
    ParticleSystem* MakeSystem(const char* name, float rate = 10.0f, float lifetime = 5.0f)
    {
        Quarn::GameObject* go = CreateGameObjectWithComponents(name, "Transform", "ParticleSystem", nullptr);
        auto* system = static_cast<ParticleSystem*>(go->FindComponentOfExactClass(ParticleSystem::kClassID));
        system->Stop();
        system->Clear(false, false);
        system->GetShapeModule().SetEnabled(false);
        SetConstant(system->GetEmissionModule().rate, rate);
        SetConstant(system->GetInitialModule().startLifetime, lifetime);
        return system;
    }

    /// MakeSystem's system with its renderer beside it (the reset that adds it leaves the same settings).
    ParticleSystem* MakeDrawnSystem(const char* name, float rate = 10.0f, float lifetime = 5.0f)
    {
        ParticleSystem* system = MakeSystem(name, rate, lifetime);
        system->ResetFromContext();
        system->GetShapeModule().SetEnabled(false);
        SetConstant(system->GetEmissionModule().rate, rate);
        SetConstant(system->GetInitialModule().startLifetime, lifetime);
        return system;
    }

    /// The renderer beside `system`, or null.
    static ParticleSystemRenderer* RendererBeside(ParticleSystem* system)
    {
        return static_cast<ParticleSystemRenderer*>(
            system->GetGameObject().FindComponentOfExactClass(ParticleSystemRenderer::kClassID));
    }

    /// `count` frames of `dt` seconds through the player loop's two hooks.
    void RunFrames(int count, float dt)
    {
        clock.deltaTime = dt;
        for (int i = 0; i < count; ++i)
        {
            clock.time += dt;
            ParticleSystem::BeginUpdateAll();
            ParticleSystem::EndUpdateAll();
        }
    }

    ParticleClock clock{0.016f, 0.02f, 0.0};
};
} // namespace ParticleSystemTests
