// The per-frame particle update: ten systems of about 1000 live particles each (a cone, a rate and a burst
// every loop, gravity, two-second lives) through the player loop's two particle hooks on 1 and 2 job
// workers, beside a hand-written structure-of-arrays loop on one thread doing the same emission from a cone,
// integration with gravity, ageing and swap-removal of the dead.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "Platform/Shell/ProcessorCount.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Particles/Modules/InitialModule.h"
#include "Runtime/Particles/Systems/ParticleSystem.h"
#include "Runtime/Particles/Systems/ParticleSystemSettings.h"
#include "bench/ObjectBenchRuntime.h"

namespace
{
constexpr int kSystems = 10;
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kLifetime = 2.0f;
constexpr float kDuration = 2.0f;
constexpr float kRate = 450.0f;
constexpr uint16_t kBurst = 100;
constexpr float kSpeed = 5.0f;
constexpr float kGravity = -9.81f;
/// Frames run before measuring, so every system holds its steady count.
constexpr int kWarmFrames = 180;

void SetConstant(MinMaxCurve& curve, float value)
{
    curve.minMaxState = kMinMaxCurveConstant;
    curve.scalar = value;
    curve.isOptimized = curve.BuildCurves(value);
}

ParticleClock g_Clock{kFrame, 0.02f, 0.0};

void RunFrame()
{
    g_Clock.time += kFrame;
    ParticleSystem::BeginUpdateAll();
    ParticleSystem::EndUpdateAll();
}

std::vector<ParticleSystem*>& Systems()
{
    static std::vector<ParticleSystem*>* s_Systems = []
    {
        StartObjectBenchRuntime();
        ParticleSystem::SetClockOverride(&g_Clock);
        auto* systems = new std::vector<ParticleSystem*>;
        for (int i = 0; i < kSystems; ++i)
        {
            Quarn::GameObject* go = CreateGameObjectWithComponents("Particles", "Transform", "ParticleSystem", nullptr);
            auto* system = static_cast<ParticleSystem*>(go->FindComponentOfExactClass(ParticleSystem::kClassID));
            system->GetReadOnlyState().lengthInSec = kDuration;
            InitialModule& initial = system->GetInitialModule();
            SetConstant(initial.startLifetime, kLifetime);
            SetConstant(initial.startSpeed, kSpeed);
            initial.gravityModifier = 1.0f;
            initial.maxNumParticles = 5000;
            EmissionModule& emission = system->GetEmissionModule();
            SetConstant(emission.rate, kRate);
            emission.m_BurstCount = 1;
            emission.cnt[0] = emission.cntmax[0] = kBurst;
            system->Play();
            systems->push_back(system);
        }
        for (int frame = 0; frame < kWarmFrames; ++frame)
            RunFrame();
        return systems;
    }();
    return *s_Systems;
}

/// One hand-written system: its particles as arrays, its carried emission and its loop time.
struct HandSystem
{
    std::vector<float> px, py, pz, vx, vy, vz, age, invLife;
    float carried = 0.0f;
    float t = 0.0f;
    std::minstd_rand random{1};

    size_t Count() const { return px.size(); }

    /// `n` new particles at the cone's base disc, moving through the cone at the start speed.
    void Emit(int n)
    {
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        const float tanAngle = std::tan(25.0f * 3.14159265f / 180.0f);
        for (int k = 0; k < n; ++k)
        {
            // A point of the unit disc and a direction through the cone above it.
            const float phi = unit(random) * 6.2831853f, r = std::sqrt(unit(random));
            const float x = r * std::cos(phi), y = r * std::sin(phi);
            float dx = x * tanAngle, dy = y * tanAngle, dz = 1.0f;
            const float scale = kSpeed / std::sqrt(dx * dx + dy * dy + dz * dz);
            px.push_back(x);
            py.push_back(y);
            pz.push_back(0.0f);
            vx.push_back(dx * scale);
            vy.push_back(dy * scale);
            vz.push_back(dz * scale);
            age.push_back(0.0f);
            invLife.push_back(1.0f / kLifetime);
        }
    }

    void Step(float dt)
    {
        size_t n = Count();
        for (size_t i = 0; i < n;)
        {
            age[i] += dt * invLife[i];
            if (age[i] > 1.0f)
            {
                --n;
                px[i] = px[n], py[i] = py[n], pz[i] = pz[n];
                vx[i] = vx[n], vy[i] = vy[n], vz[i] = vz[n];
                age[i] = age[n], invLife[i] = invLife[n];
                continue;
            }
            vy[i] += kGravity * dt;
            px[i] += vx[i] * dt;
            py[i] += vy[i] * dt;
            pz[i] += vz[i] * dt;
            ++i;
        }
        for (std::vector<float>* array : {&px, &py, &pz, &vx, &vy, &vz, &age, &invLife})
            array->resize(n);
        const float previous = t;
        t += dt;
        int bursts = 0;
        if (t >= kDuration)
        {
            t -= kDuration;
            bursts = kBurst;
        }
        else if (previous == 0.0f)
            bursts = kBurst;
        carried += kRate * dt;
        const int continuous = int(carried);
        carried -= float(continuous);
        Emit(continuous + bursts);
    }
};

void BM_ParticleUpdate_HandLoop(benchmark::State& state)
{
    std::vector<HandSystem> systems(kSystems);
    for (HandSystem& system : systems)
        for (std::vector<float>* array :
             {&system.px, &system.py, &system.pz, &system.vx, &system.vy, &system.vz, &system.age, &system.invLife})
            array->reserve(4096);
    for (int frame = 0; frame < kWarmFrames; ++frame)
        for (HandSystem& system : systems)
            system.Step(kFrame);
    size_t live = 0;
    for (auto _ : state)
    {
        for (HandSystem& system : systems)
            system.Step(kFrame);
        benchmark::ClobberMemory();
    }
    for (const HandSystem& system : systems)
        live += system.Count();
    state.counters["particles"] = double(live);
}
BENCHMARK(BM_ParticleUpdate_HandLoop)->Unit(benchmark::kMicrosecond);

void BM_ParticleUpdate_Quarn(benchmark::State& state)
{
    SetProcessorCountOverride(int(state.range(0)) + 1);
    CreateJobSystem();
    std::vector<ParticleSystem*>& systems = Systems();
    for (auto _ : state)
        RunFrame();
    size_t live = 0;
    for (ParticleSystem* system : systems)
        live += system->GetParticleCount();
    state.counters["particles"] = double(live);
    DestroyJobSystem();
    ClearProcessorCountOverride();
}
BENCHMARK(BM_ParticleUpdate_Quarn)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
