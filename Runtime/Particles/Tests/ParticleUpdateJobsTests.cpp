// The per-frame update with a job system: every listed system simulated on the workers while the main thread
// goes on, script-facing changes that finish the jobs first, systems with gravity warning once from their
// jobs, a system destroyed between frames, and systems feeding one shared sub-system from their jobs while
// colliding with a plane.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Particles/Modules/CollisionModule.h"
#include "Runtime/Particles/Modules/SubModule.h"
#include "Runtime/Particles/Tests/ParticleSystemTestSupport.h"

using ParticleSystemTests::ParticleSystemFixture;
using ParticleSystemTests::SetConstant;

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
        // Forty frames of 0.02 s simulate 0.8 s, less than the 1 s life, so at normal speed
        // nothing dies and a rate of 200 leaves about 160 particles, just over the 150 asked for
        // below.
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
        // The index runs over systems 0 to 3 and the next line uses system 5, so neither reaches
        // system 7, which is gone after frame 20.
        systems[size_t(frame % 4)]->SetEmissionRate(200.0f + float(frame));
        systems[5]->SetPlaybackSpeed(frame % 2 == 0 ? 1.0f : 1.5f);
        ParticleSystem::EndUpdateAll();
        if (frame == 20)
        {
            // Destroyed after EndUpdateAll, with no frame open. System 7 is the last element, so
            // pop_back drops exactly its pointer before the next frame or the checks below can use
            // it.
            DestroyObjectWithChecks(&systems[7]->GetGameObject(), true);
            systems.pop_back();
        }
    }
    SetLogPreprocessHook(nullptr);
    DestroyJobSystem();
    // At most one, not exactly one: if an earlier test in the process has already drawn the
    // warning, none is counted here.
    EXPECT_LE(g_GravityWarnings, 1) << "once a process, however many jobs ask";
    EXPECT_EQ(ParticleSystem::GetUpdateListSize(), systems.size());
    for (ParticleSystem* system : systems)
    {
        EXPECT_GT(system->GetParticleCount(), 150u) << system->GetName();
        // The minimum stays 0 unless a particle falls. The oldest have moved for about 0.8 s, so
        // passing −5 takes a downward pull of at least 5 / 0.8 = 6.25.
        float lowest = 0.0f;
        for (size_t i = 0; i < system->GetParticleCount(); ++i)
            lowest = std::min(lowest, system->GetParticles().velocity[i].y);
        EXPECT_LT(lowest, -5.0f) << "gravity pulled the older particles down";
    }
}

TEST_F(ParticleSystemFixture, JobsRecordSubEmitterEventsForASharedSubSystemAndCollideWhileItRunsItsOwnJob)
{
    CreateJobSystem();
    // With rate 0 and no Play call, its particles come from the parents' events, which also have
    // to start it. The 2 s life outlasts the 0.8 s run, so none expire before the count.
    ParticleSystem* shared = MakeSystem("shared sparks", 0.0f, 2.0f);
    shared->GetInitialModule().maxNumParticles = 100000;
    EmissionModule& burst = shared->GetEmissionModule();
    burst.m_BurstCount = 1;
    burst.cnt[0] = burst.cntmax[0] = 2;
    Quarn::GameObject* floor = CreateGameObjectWithComponents("jobs floor", "Transform", nullptr);
    std::vector<ParticleSystem*> parents;
    for (int i = 0; i < 6; ++i)
    {
        ParticleSystem* parent = MakeSystem(("feeding " + std::to_string(i)).c_str(), 100.0f, 0.3f);
        parent->GetInitialModule().gravityModifier = 0.0f;
        SubModule& sub = parent->GetSubModule();
        sub.SetEnabled(true);
        // Slots are addressed in pairs, so the event kind times 2 is the first slot of its pair.
        sub.slots[SubModule::kDeath * 2] = ParticleSystemReference(shared->GetInstanceID());
        sub.slots[SubModule::kBirth * 2] = ParticleSystemReference(shared->GetInstanceID());
        CollisionModule& collision = parent->GetCollisionModule();
        collision.SetEnabled(i % 2 == 0);
        collision.planes[0] = TransformReference(floor->FindTransform()->GetInstanceID());
        SetConstant(collision.m_Bounce, 0.5f);
        parent->Play();
        parents.push_back(parent);
    }
    clock.deltaTime = 0.02f;
    for (int frame = 0; frame < 40; ++frame)
    {
        clock.time += clock.deltaTime;
        ParticleSystem::BeginUpdateAll();
        ParticleSystem::EndUpdateAll();
    }
    DestroyJobSystem();
    EXPECT_TRUE(shared->IsPlaying());
    // Six parents at 100 a second give about 480 births in 0.8 s, and with a 0.3 s life about 300
    // of those die in the run; two particles an event would make about 1,560.
    EXPECT_GT(shared->GetParticleCount(), 500u) << "births and deaths of six systems, replayed on the main thread";
    for (ParticleSystem* parent : parents)
        EXPECT_GT(parent->GetParticleCount(), 10u);
}
