// The per-frame update with a job system: every listed system simulated on the workers while the main thread
// goes on, script-facing changes that finish the jobs first, systems with gravity warning once from their
// jobs, and a system destroyed between frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Particles/Tests/ParticleSystemTestSupport.h"

using ParticleSystemTests::ParticleSystemFixture;

namespace
{
int g_GravityWarnings = 0;
void CountGravityWarnings(const char* message, std::string&, std::string&, int32_t, std::string&, int32_t&, int32_t,
                          int32_t)
{
    if (std::strstr(message, "gravityModifier") != nullptr)
        ++g_GravityWarnings;
}
} // namespace

TEST_F(ParticleSystemFixture, JobsSimulateEverySystemWhileScriptsChangeThemAndOneIsDestroyedBetweenFrames)
{
    CreateJobSystem();
    std::vector<ParticleSystem*> systems;
    for (int i = 0; i < 8; ++i)
    {
        ParticleSystem* system = MakeSystem(("jobbed " + std::to_string(i)).c_str(), 200.0f, 1.0f);
        system->GetInitialModule().gravityModifier = 1.0f;
        system->Play();
        systems.push_back(system);
    }
    g_GravityWarnings = 0;
    SetLogPreprocessHook(&CountGravityWarnings);
    clock.deltaTime = 0.02f;
    for (int frame = 0; frame < 40; ++frame)
    {
        ParticleSystem::BeginUpdateAll();
        // A script call during LateUpdate: it waits for the jobs, then changes the system.
        ParticleSystem::SyncJobs();
        systems[size_t(frame % 4)]->SetEmissionRate(200.0f + float(frame));
        systems[5]->SetPlaybackSpeed(frame % 2 == 0 ? 1.0f : 1.5f);
        ParticleSystem::EndUpdateAll();
        if (frame == 20)
        {
            DestroyObjectWithChecks(&systems[7]->GetGameObject(), true);
            systems.pop_back();
        }
    }
    SetLogPreprocessHook(nullptr);
    DestroyJobSystem();
    EXPECT_LE(g_GravityWarnings, 1) << "once a process, however many jobs ask";
    EXPECT_EQ(ParticleSystem::GetUpdateListSize(), systems.size());
    for (ParticleSystem* system : systems)
    {
        EXPECT_GT(system->GetParticleCount(), 150u) << system->GetName();
        float lowest = 0.0f;
        for (size_t i = 0; i < system->GetParticleCount(); ++i)
            lowest = std::min(lowest, system->GetParticles().velocity[i].y);
        EXPECT_LT(lowest, -5.0f) << "gravity pulled the older particles down";
    }
}
