// Particle system playback and the per-frame update: restarts, pauses, prewarm, the start delay, the
// precision guard, emission carried across frames, the end of a non-looping duration, sub-steps and
// playback speed, a frame of zero time, and the world-collision query budget.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Particles/Modules/CollisionModule.h"
#include "Runtime/Particles/Tests/ParticleSystemTestSupport.h"

using ParticleSystemTests::ParticleSystemFixture;
using ParticleSystemTests::SetConstant;

namespace
{
// The log hook is a plain function with no place for context, so the count lives at file scope,
// and the test that uses it has to reset it first.
int g_PrecisionReports = 0;
void CountPrecisionReports(const char* message, std::string&, std::string&, int32_t, std::string&, int32_t&, int32_t,
                           int32_t)
{
    // The whole text is compared, so other messages logged while the hook is installed do not
    // disturb the count.
    if (std::strcmp(message, ParticleSystem::kPrewarmPrecisionError) == 0)
        ++g_PrecisionReports;
}
} // namespace

TEST_F(ParticleSystemFixture, PlayRestartsAtTimeZeroKeepingParticlesAndAPausedSystemContinuesWhereItStopped)
{
    ParticleSystem* system = MakeSystem("replayed");
    system->Play();
    // 51 frames give 1.02 s, one frame past the tenth particle's due time, so rounding in the
    // summed emission cannot change the count.
    RunFrames(51, 0.02f);
    ASSERT_NEAR(system->GetState().t, 1.02f, 1e-4f);
    const size_t count = system->GetParticleCount();
    ASSERT_EQ(count, 10u);

    // Playing again restarts: the restart flag of the first play is still set.
    system->Play();
    EXPECT_EQ(system->GetState().t, 0.0f);
    EXPECT_EQ(system->GetParticleCount(), count);
    EXPECT_TRUE(system->IsPlaying());

    // Stop, then play before the particles died: again from 0 with the old particles.
    RunFrames(11, 0.02f);
    system->Stop();
    EXPECT_TRUE(system->GetState().stopEmitting);
    RunFrames(5, 0.02f);
    EXPECT_EQ(system->GetParticleCount(), 12u) << "a stopped system emits no more";
    system->Play();
    EXPECT_EQ(system->GetState().t, 0.0f);
    EXPECT_FALSE(system->GetState().stopEmitting);
    EXPECT_EQ(system->GetParticleCount(), 12u);

    // Simulate without restart pauses at the new time; playing continues from there.
    system->Simulate(0.5f, false);
    EXPECT_FALSE(system->IsPlaying());
    // A cleared restart flag is what makes the next `Play` continue. Had it stayed set, the time
    // would go back to 0 as in the calls above.
    EXPECT_FALSE(system->GetState().needRestart);
    EXPECT_EQ(system->GetUpdateListIndex(), -1);
    // The time is read back because the simulation may stop up to one step away from 0.5 s. What
    // has to be exact is that `Play` leaves it unchanged.
    const float paused = system->GetState().t;
    EXPECT_NEAR(paused, 0.5f, 0.021f);
    system->Play();
    EXPECT_EQ(system->GetState().t, paused);
    RunFrames(5, 0.02f);
    EXPECT_NEAR(system->GetState().t, paused + 0.1f, 1e-4f);
}

TEST_F(ParticleSystemFixture, PrewarmFillsALoopingSystemWithALifetimeOfParticlesAtTimeZero)
{
    ParticleSystem* system = MakeSystem("prewarmed", 10.0f, 5.0f);
    ParticleSystemReadOnlyState& settings = system->GetReadOnlyState();
    // The cycle of 1 s is shorter than the life of 5 s, so the prewarm has to run through several
    // loops. 10 per second over 5 s gives the 50 particles expected, where a single cycle would
    // give just 10.
    settings.lengthInSec = 1.0f;
    settings.prewarm = true;
    system->Play();
    EXPECT_EQ(system->GetState().t, 0.0f);
    EXPECT_TRUE(system->IsPlaying());
    EXPECT_NEAR(double(system->GetParticleCount()), 50.0, 2.0);
    float oldest = 0.0f;
    for (size_t i = 0; i < system->GetParticleCount(); ++i)
        oldest = std::max(oldest, system->GetParticles().lifetime[i]);
    // `lifetime` is in percent, so 95 stands for 4.75 s of the 5 s.
    EXPECT_GT(oldest, 95.0f) << "the oldest particle is near the end of its five seconds";

    // Without looping a prewarm does not run.
    ParticleSystem* once = MakeSystem("not looping", 10.0f, 5.0f);
    once->GetReadOnlyState().prewarm = true;
    once->GetReadOnlyState().looping = false;
    once->Play();
    EXPECT_EQ(once->GetParticleCount(), 0u);
}

TEST_F(ParticleSystemFixture, AStartDelayLongerThanTheSimulatedTimeLeavesNoParticlesAndTheRestOfTheDelay)
{
    ParticleSystem* system = MakeSystem("delayed", 50.0f);
    SetConstant(system->GetReadOnlyState().startDelay, 3.0f);
    system->Simulate(1.0f, true);
    EXPECT_EQ(system->GetParticleCount(), 0u);
    // One simulated second is taken off the delay of 3 s, and the remaining 2 s stay in the state.
    EXPECT_NEAR(system->GetState().delayT, 2.0f, 1e-5f);
    EXPECT_FALSE(system->IsPlaying());

    // Played, the delay is drawn again and waited out before the first particle.
    system->Play();
    // 100 frames make 2 s, still inside the new delay of 3 s. The next 60 bring the total to 3.2
    // s, which leaves 0.2 s of emission at 50 per second, about ten particles.
    RunFrames(100, 0.02f);
    EXPECT_EQ(system->GetParticleCount(), 0u);
    RunFrames(60, 0.02f);
    EXPECT_NEAR(double(system->GetParticleCount()), 0.2 * 50.0, 1.0);
}

TEST_F(ParticleSystemFixture, APrewarmBeyondFloatPrecisionIsReportedAndLeavesTheSystemStopped)
{
    ParticleSystem* system = MakeSystem("too long", 10.0f, 100000.0f);
    system->GetReadOnlyState().prewarm = true;
    // Near 100000 neighbouring floats lie about 0.008 apart, so adding 0.001 changes nothing. A
    // simulation of that length could never advance to its end in such steps.
    clock.fixedDeltaTime = 0.001f;
    g_PrecisionReports = 0;
    // The hook is installed just around `Play` and removed straight after it, so later messages
    // and other tests do not reach the counter.
    SetLogPreprocessHook(&CountPrecisionReports);
    system->Play();
    SetLogPreprocessHook(nullptr);
    EXPECT_EQ(g_PrecisionReports, 1);
    EXPECT_EQ(system->GetParticleCount(), 0u);
    EXPECT_TRUE(system->GetState().stopEmitting);
    // The refused prewarm sets `stopEmitting`. It takes an update to find that there are no
    // particles left and to take the system off the update list.
    RunFrames(1, 0.02f);
    EXPECT_FALSE(system->IsPlaying());
    EXPECT_EQ(system->GetUpdateListIndex(), -1);
}

TEST_F(ParticleSystemFixture, TenPerSecondAtFramesOf16MillisecondsEmitsTheFirstParticleInTheSeventhFrame)
{
    ParticleSystem* system = MakeSystem("rate", 10.0f);
    system->Play();
    // A frame adds 10 × 0.016 = 0.16 to the accumulator. Six frames reach 0.96 and emit nothing.
    // The seventh reaches 1.12, emits one particle and carries 0.12 over.
    RunFrames(6, 0.016f);
    EXPECT_EQ(system->GetParticleCount(), 0u);
    EXPECT_NEAR(system->GetState().emissionState.accumulator, 0.96f, 1e-4f);
    RunFrames(1, 0.016f);
    EXPECT_EQ(system->GetParticleCount(), 1u);
    EXPECT_NEAR(system->GetState().emissionState.accumulator, 0.12f, 1e-4f);
    // The particle started from the emitter along +Z at speed 1 and has lived the part of the step the carried
    // fraction says: (0 + 0.12) / 0.16 of it.
    EXPECT_NEAR(system->GetParticles().position[0].z, 0.016f * 0.75f, 1e-5f);
}

TEST_F(ParticleSystemFixture, ANonLoopingSystemEmitsNothingInTheStepThatEndsItAndStopsOnceItsParticlesDie)
{
    ParticleSystem* system = MakeSystem("once", 0.0f, 0.5f);
    ParticleSystemReadOnlyState& settings = system->GetReadOnlyState();
    settings.looping = false;
    settings.lengthInSec = 2.0f;
    // The emission rate is 0, so the bursts are the sole source of particles. Equal `cnt` and
    // `cntmax` leave no random spread in their size.
    EmissionModule& emission = system->GetEmissionModule();
    emission.m_BurstCount = 2;
    emission.time[0] = 1.0f;
    emission.cnt[0] = emission.cntmax[0] = 5;
    // This burst falls exactly on the end of the duration, in the step that ends the system.
    emission.time[1] = 2.0f;
    emission.cnt[1] = emission.cntmax[1] = 7;
    system->Play();
    RunFrames(55, 0.02f);
    EXPECT_EQ(system->GetParticleCount(), 5u) << "the burst at 1 s fired";
    // The frames now add up to 2.3 s, but the time is held at the length of 2 s, which is why the
    // check below can be exact.
    RunFrames(60, 0.02f);
    EXPECT_EQ(system->GetState().t, 2.0f);
    EXPECT_TRUE(system->GetState().stopEmitting);
    EXPECT_TRUE(system->GetState().needRestart);
    EXPECT_EQ(system->GetParticleCount(), 0u) << "the burst at the end never fires; the first died at 1.5 s";
    EXPECT_FALSE(system->IsPlaying());
    EXPECT_EQ(system->GetUpdateListIndex(), -1);
}

TEST_F(ParticleSystemFixture, FramesAreSplitIntoEqualStepsOfAtMost30MillisecondsScaledByThePlaybackSpeed)
{
    const struct
    {
        // The time is divided by the smallest whole number of steps that keeps each within 0.03 s:
        // 0.05 takes two of 0.025, 0.031 takes two of 0.0155 and 0.1 takes four of 0.025.
        float time, step;
    } steps[] = {{0.05f, 0.025f}, {0.03f, 0.03f}, {0.031f, 0.0155f}, {0.1f, 0.025f}, {0.001f, 0.001f}};
    for (const auto& c : steps)
        EXPECT_FLOAT_EQ(ParticleSystem::SubStep(c.time, false), c.step) << c.time;
    clock.fixedDeltaTime = 0.01f;
    // With the flag set the fixed time step is returned as it is, without dividing the frame into
    // equal parts.
    EXPECT_EQ(ParticleSystem::SubStep(0.05f, true), 0.01f);

    ParticleSystem* fast = MakeSystem("fast");
    ParticleSystem* stopped = MakeSystem("speed 0");
    ParticleSystem* backwards = MakeSystem("speed -1");
    fast->SetPlaybackSpeed(2.0f);
    stopped->SetPlaybackSpeed(0.0f);
    backwards->SetPlaybackSpeed(-1.0f);
    EXPECT_EQ(backwards->GetPlaybackSpeed(), -1.0f) << "stored as given";
    for (ParticleSystem* system : {fast, stopped, backwards})
        system->Play();
    // At double speed a frame counts as 0.105 s, which splits into four steps of 0.02625 s. Ten
    // frames give 1.05 s and ten particles, with no time left over.
    RunFrames(10, 0.0525f);
    EXPECT_NEAR(fast->GetState().t, 1.05f, 1e-4f);
    EXPECT_LT(fast->GetState().accumulatedDt, 1e-4f);
    EXPECT_EQ(fast->GetParticleCount(), 10u);
    // Speed 0 and a negative speed behave alike: no time passes and none is stored up for later,
    // yet the systems still count as playing.
    for (ParticleSystem* system : {stopped, backwards})
    {
        EXPECT_EQ(system->GetState().t, 0.0f);
        EXPECT_EQ(system->GetState().accumulatedDt, 0.0f);
        EXPECT_EQ(system->GetParticleCount(), 0u);
        EXPECT_TRUE(system->IsPlaying());
    }
}

TEST_F(ParticleSystemFixture, AFrameOfZeroTimePreparesSimulatesAndFinishesNothing)
{
    ParticleSystem* system = MakeSystem("paused game", 50.0f);
    system->Play();
    RunFrames(10, 0.02f);
    const size_t count = system->GetParticleCount();
    const float t = system->GetState().t;
    const Vector3f first = system->GetParticles().position[0];
    // The emitter is moved while no time passes. The old position must stay in the state through
    // the zero-length frames and be picked up by the first frame that has time.
    static_cast<Quarn::Transform*>(system->GetGameObject().FindTransform())->SetPosition(Vector3f{4.0f, 0.0f, 0.0f});
    RunFrames(10, 0.0f);
    EXPECT_EQ(system->GetParticleCount(), count);
    EXPECT_EQ(system->GetState().t, t);
    EXPECT_EQ(system->GetParticles().position[0].z, first.z);
    EXPECT_EQ(system->GetState().localToWorld.GetPosition().x, 0.0f) << "not prepared";
    RunFrames(1, 0.02f);
    EXPECT_EQ(system->GetState().localToWorld.GetPosition().x, 4.0f);
}

TEST_F(ParticleSystemFixture, TheWorldCollisionBudgetIsSharedInTwoPassesAndLowQualityQueriesEveryFifthFrame)
{
    // The rate is 0 and the count is set directly, so the number of particles asking for queries
    // is exact and does not depend on emission.
    auto budgeted = [&](const char* name, size_t particles, int32_t quality)
    {
        ParticleSystem* system = MakeSystem(name, 0.0f);
        CollisionModule& collision = system->GetCollisionModule();
        collision.SetEnabled(true);
        collision.type = CollisionModule::kWorld;
        collision.quality = quality;
        system->Play();
        system->GetParticles().SetCount(particles);
        return system;
    };
    ParticleSystem* a = budgeted("a", 2, CollisionModule::kMedium);
    ParticleSystem* b = budgeted("b", 20, CollisionModule::kMedium);
    ParticleSystem* c = budgeted("c", 20, CollisionModule::kMedium);
    ParticleSystem* high = budgeted("high", 500, CollisionModule::kHigh);
    ParticleSystem* planes = budgeted("planes", 30, CollisionModule::kMedium);
    planes->GetCollisionModule().type = CollisionModule::kPlanes;
    ParticleSystem::UpdateCollisionBudgets(10);
    // Three medium systems share 10. The first pass offers 10 / 3 = 3 to each: `a` needs 2, `b`
    // and `c` take 3, and 2 remain. The second pass hands those 2 to `b`, which ends with 5. The
    // high-quality system takes its 500 without using up the shared budget, and a system colliding
    // with planes needs no world queries.
    EXPECT_EQ(a->GetCollisionBudget(), 2);
    EXPECT_EQ(b->GetCollisionBudget(), 5);
    EXPECT_EQ(c->GetCollisionBudget(), 3);
    EXPECT_EQ(high->GetCollisionBudget(), 500) << "high quality queries every particle";
    EXPECT_EQ(planes->GetCollisionBudget(), 0);

    ParticleSystem* low = budgeted("low", 4, CollisionModule::kLow);
    // Collecting the frame numbers as text makes a failure print the whole pattern, not just the
    // first frame that differs.
    std::string frames;
    for (int frame = 1; frame <= 15; ++frame)
    {
        // A budget of 100 covers all the requests, so a zero for `low` comes from its interval and
        // not from a shortage. The call made before it existed does not shift its pattern.
        ParticleSystem::UpdateCollisionBudgets(100);
        if (low->GetCollisionBudget() > 0)
            frames += std::to_string(frame) + " ";
    }
    EXPECT_EQ(frames, "5 10 15 ");
}
