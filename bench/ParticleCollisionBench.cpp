// Plane collisions: one system of 5000 particles flying in a box of six collision planes (bounce 0.8, damping
// 0.1, no gravity), a frame through the player loop's particle hooks with the collision module on and, for the
// share the collision takes, with it off; beside a hand loop on the same kind of arrays that moves the
// particles, finds each one's first plane within its radius, moves it back to the contact and reflects its
// velocity with the same bounce and damping.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Particles/Modules/CollisionModule.h"
#include "Runtime/Particles/Modules/EmissionModule.h"
#include "Runtime/Particles/Modules/InitialModule.h"
#include "Runtime/Particles/Systems/ParticleSystem.h"
#include "Runtime/Particles/Systems/ParticleSystemSettings.h"
#include "bench/ObjectBenchRuntime.h"

namespace
{
constexpr size_t kParticles = 5000;
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kBounce = 0.8f;
constexpr float kDamping = 0.1f;
constexpr float kHalfBox = 2.0f;
constexpr float kRadius = 0.05f;

// Turns a curve into one fixed value; the state and scalar are set before BuildCurves runs, and
// its result is kept as the optimised flag.
void SetConstant(MinMaxCurve& curve, float value)
{
    curve.minMaxState = kMinMaxCurveConstant;
    curve.scalar = value;
    curve.isOptimized = curve.BuildCurves(value);
}

// Kept at namespace scope because its address is handed to the particle system while the benchmark
// goes on advancing its time.
ParticleClock g_Clock{kFrame, 0.02f, 0.0};

// Builds the scene on the first call and returns the same system afterwards, so particle positions
// and speeds carry over from one run to the next.
ParticleSystem& TheSystem()
{
    static ParticleSystem* s_System = []
    {
        StartObjectBenchRuntime();
        ParticleSystem::SetClockOverride(&g_Clock);
        Quarn::GameObject* go = CreateGameObjectWithComponents("Box", "Transform", "ParticleSystem", nullptr);
        auto* system = static_cast<ParticleSystem*>(go->FindComponentOfExactClass(ParticleSystem::kClassID));
        system->Stop();
        system->Clear(false, false);
        // A loop's burst fills the system, whose particles outlive every run of the benchmark.
        system->GetReadOnlyState().lengthInSec = 100.0f;
        system->GetReadOnlyState().looping = true;
        InitialModule& initial = system->GetInitialModule();
        // At 1/60 second a frame this lifetime lasts 600 million frames, so particles do not age
        // out while being measured.
        SetConstant(initial.startLifetime, 1e7f);
        SetConstant(initial.startSpeed, 3.0f);
        SetConstant(initial.startSize, 2.0f * kRadius);
        initial.gravityModifier = 0.0f;
        initial.maxNumParticles = int32_t(kParticles);
        EmissionModule& emission = system->GetEmissionModule();
        // With no steady rate the burst is the source of particles. Its size equals the maximum,
        // and equal cnt and cntmax leave no range to pick from.
        SetConstant(emission.rate, 0.0f);
        emission.m_BurstCount = 1;
        emission.time[0] = 0.0f;
        emission.cnt[0] = emission.cntmax[0] = uint16_t(kParticles);
        // Six walls facing in: a transform's up axis is its plane's normal.
        const Quaternionf turns[6] = {
            {0.0f, 0.0f, 0.0f, 1.0f},               {1.0f, 0.0f, 0.0f, 0.0f},
            {0.0f, 0.0f, -0.70710678f, 0.70710678f}, {0.0f, 0.0f, 0.70710678f, 0.70710678f},
            {0.70710678f, 0.0f, 0.0f, 0.70710678f},  {-0.70710678f, 0.0f, 0.0f, 0.70710678f}};
        // Paired with turns by index. The third turn, -90 degrees about z, takes up (0, 1, 0) to
        // (1, 0, 0), which faces inward from the wall at x = -2.
        const Vector3f places[6] = {{0, -kHalfBox, 0}, {0, kHalfBox, 0}, {-kHalfBox, 0, 0},
                                    {kHalfBox, 0, 0},  {0, 0, -kHalfBox}, {0, 0, kHalfBox}};
        CollisionModule& collision = system->GetCollisionModule();
        collision.SetEnabled(true);
        collision.type = CollisionModule::kPlanes;
        SetConstant(collision.m_Bounce, kBounce);
        SetConstant(collision.m_Dampen, kDamping);
        SetConstant(collision.m_EnergyLossOnCollision, 0.0f);
        for (int i = 0; i < 6; ++i)
        {
            Quarn::GameObject* wall = CreateGameObjectWithComponents("Wall", "Transform", nullptr);
            auto* transform = static_cast<Quarn::Transform*>(wall->FindTransform());
            transform->SetPosition(places[i]);
            transform->SetRotation(turns[i]);
            collision.planes[i] = TransformReference(transform->GetInstanceID());
        }
        system->Play();
        // Half a second of warm-up, so the burst and the first flight, up to 1.5 units at speed 3,
        // fall outside the timing.
        for (int frame = 0; frame < 30; ++frame)
        {
            g_Clock.time += kFrame;
            ParticleSystem::BeginUpdateAll();
            ParticleSystem::EndUpdateAll();
        }
        return system;
    }();
    return *s_System;
}

void BM_PlaneCollision_Quarn(benchmark::State& state)
{
    ParticleSystem& system = TheSystem();
    system.GetCollisionModule().SetEnabled(state.range(0) != 0);
    for (auto _ : state)
    {
        g_Clock.time += kFrame;
        ParticleSystem::BeginUpdateAll();
        ParticleSystem::EndUpdateAll();
    }
    state.counters["particles"] = double(system.GetParticleCount());
    // The system is shared, so the module is switched back on for whoever uses it next.
    system.GetCollisionModule().SetEnabled(true);
}
// The case with collision on is registered first, so by default it runs before the other case lets
// particles fly out of the box.
BENCHMARK(BM_PlaneCollision_Quarn)->ArgName("collision")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// A plane as unit normal and offset: normal * point + d is the signed distance, positive inside
// the box. For the floor, y = -2 gives 0 and y = 0 gives 2.
struct Plane
{
    float nx, ny, nz, d;
};

void BM_PlaneCollision_HandLoop(benchmark::State& state)
{
    // The fixed seed repeats the same start on each run; positions within 1 of the centre begin
    // clear of the walls at 2.
    std::minstd_rand random{7};
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::vector<float> px(kParticles), py(kParticles), pz(kParticles), vx(kParticles), vy(kParticles), vz(kParticles);
    for (size_t i = 0; i < kParticles; ++i)
    {
        px[i] = unit(random), py[i] = unit(random), pz[i] = unit(random);
        vx[i] = 3.0f * unit(random), vy[i] = 3.0f * unit(random), vz[i] = 3.0f * unit(random);
    }
    const Plane planes[6] = {{0, 1, 0, kHalfBox},  {0, -1, 0, kHalfBox}, {1, 0, 0, kHalfBox},
                             {-1, 0, 0, kHalfBox}, {0, 0, 1, kHalfBox},  {0, 0, -1, kHalfBox}};
    for (auto _ : state)
    {
        for (size_t i = 0; i < kParticles; ++i)
        {
            px[i] += vx[i] * kFrame, py[i] += vy[i] * kFrame, pz[i] += vz[i] * kFrame;
            for (const Plane& plane : planes)
            {
                const float f = plane.d + plane.nx * px[i] + plane.ny * py[i] + plane.nz * pz[i];
                const float g = plane.nx * vx[i] + plane.ny * vy[i] + plane.nz * vz[i];
                // Skips a plane farther away than the radius, and motion almost parallel to it,
                // because g is the divisor below.
                if (kRadius < f || std::fabs(g) < 1.1920929e-7f)
                    continue;
                // Time to the contact, negative when the particle has already passed it. With y =
                // -1.98 and vy = -3 at the floor, f = 0.02 and t = 0.03 / -3 = -0.01, so the
                // contact is at y = -1.95.
                const float t = (kRadius - f) / g;
                const float cx = px[i] + vx[i] * t, cy = py[i] + vy[i] * t, cz = pz[i] + vz[i] * t;
                float rx = px[i] - cx, ry = py[i] - cy, rz = pz[i] - cz;
                float dot = 2.0f * (rx * plane.nx + ry * plane.ny + rz * plane.nz);
                // Mirrors the overshoot and damps all of it, then the next step takes a further
                // fifth off its normal part. In the example -0.03 becomes 0.03, 0.027 and then
                // 0.0216, leaving y = -1.9284.
                rx = (rx - plane.nx * dot) * (1.0f - kDamping), ry = (ry - plane.ny * dot) * (1.0f - kDamping),
                rz = (rz - plane.nz * dot) * (1.0f - kDamping);
                dot = (1.0f - kBounce) * (rx * plane.nx + ry * plane.ny + rz * plane.nz);
                px[i] = cx + rx - plane.nx * dot, py[i] = cy + ry - plane.ny * dot, pz[i] = cz + rz - plane.nz * dot;
                float wx = vx[i], wy = vy[i], wz = vz[i];
                dot = 2.0f * (wx * plane.nx + wy * plane.ny + wz * plane.nz);
                // The velocity gets the same treatment: -3 turns into 3, then 2.7 after damping
                // and 2.16 after the bounce. Sliding motion along the wall loses only the
                // damping's tenth.
                wx = (wx - plane.nx * dot) * (1.0f - kDamping), wy = (wy - plane.ny * dot) * (1.0f - kDamping),
                wz = (wz - plane.nz * dot) * (1.0f - kDamping);
                dot = (1.0f - kBounce) * (wx * plane.nx + wy * plane.ny + wz * plane.nz);
                vx[i] = wx - plane.nx * dot, vy[i] = wy - plane.ny * dot, vz[i] = wz - plane.nz * dot;
                // One plane per particle and frame: in a corner the earlier entry in planes wins,
                // and the other wall is tested again next frame.
                break;
            }
        }
        // Makes the compiler treat the arrays as read here, so the stores of each frame are really
        // carried out.
        benchmark::ClobberMemory();
    }
    state.counters["particles"] = double(kParticles);
}
BENCHMARK(BM_PlaneCollision_HandLoop)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
