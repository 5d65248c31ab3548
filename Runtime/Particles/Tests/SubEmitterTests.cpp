// Sub-emitters: each death emitting what the sub-system's cycle start yields (recorded in the jobs and
// replayed, or at once during a simulation), birth emitters firing after their start delay for as long as the
// sub-system lasts, recorded events beyond the frame's room dropped, and a system naming itself.
#include <gtest/gtest.h>

#include <cstdint>

#include "Runtime/Particles/Modules/SubModule.h"
#include "Runtime/Particles/Tests/ParticleSystemTestSupport.h"

using ParticleSystemTests::ParticleSystemFixture;
using ParticleSystemTests::SetConstant;

namespace
{
/// One burst of `count` at time 0 and a rate of `rate`.
void SetBurst(ParticleSystem* system, uint16_t count, float rate)
{
    EmissionModule& emission = system->GetEmissionModule();
    emission.m_BurstCount = 1;
    emission.cnt[0] = emission.cntmax[0] = count;
    emission.time[0] = 0.0f;
    SetConstant(emission.rate, rate);
}

void Name(ParticleSystem* parent, int slot, ParticleSystem* sub)
{
    SubModule& module = parent->GetSubModule();
    module.SetEnabled(true);
    module.slots[slot] = ParticleSystemReference(sub->GetInstanceID());
}
} // namespace

TEST_F(ParticleSystemFixture, EachDeathEmitsTheBurstOfTheSubSystemsCycleStart)
{
    for (const bool recorded : {true, false})
    {
        SCOPED_TRACE(recorded ? "recorded in the jobs" : "at once in a simulation");
        // Three particles of half a second flying along +Z; each death emits the burst of 5 (a rate of 10 gives
        // nothing in the event's 0.0001 s).
        ParticleSystem* parent = MakeSystem(recorded ? "dying" : "simulated dying", 0.0f, 0.5f);
        parent->GetReadOnlyState().looping = false;
        parent->GetReadOnlyState().lengthInSec = 3.0f;
        parent->GetInitialModule().gravityModifier = 0.0f;
        SetBurst(parent, 3, 0.0f);
        ParticleSystem* sub = MakeSystem(recorded ? "sparks" : "simulated sparks", 10.0f, 5.0f);
        SetConstant(sub->GetInitialModule().startSpeed, 0.0f);
        sub->GetInitialModule().gravityModifier = 0.0f;
        SetBurst(sub, 5, 10.0f);
        Name(parent, SubModule::kDeath * 2, sub);

        size_t emitted;
        if (recorded)
        {
            parent->Play();
            RunFrames(50, 0.02f);
            EXPECT_TRUE(sub->IsPlaying()) << "a sub-system starts playing when an event reaches it";
            EXPECT_TRUE(sub->GetState().stopEmitting) << "and emits nothing of its own";
            EXPECT_NE(sub->GetUpdateListIndex(), -1);
            emitted = sub->GetParticleCount();
        }
        else
        {
            parent->Play();
            parent->Simulate(1.0f, false);
            emitted = sub->GetStagingParticles().GetCount();
        }
        EXPECT_EQ(parent->GetParticleCount(), 0u);
        ASSERT_EQ(emitted, 15u);
        const ParticleSystemParticles& sparks = recorded ? sub->GetParticles() : sub->GetStagingParticles();
        for (size_t i = 0; i < sparks.GetCount(); ++i)
            EXPECT_NEAR(sparks.position[i].z, 0.5f, 0.03f) << "where the parent particle died";
    }
}

TEST_F(ParticleSystemFixture, ABirthEmitterFiresAfterItsDelayForAsLongAsTheSubSystemLasts)
{
    ParticleSystem* parent = MakeSystem("carrier", 0.0f, 8.0f);
    parent->GetInitialModule().gravityModifier = 0.0f;
    SetBurst(parent, 1, 0.0f);
    ParticleSystem* trail = MakeSystem("trail", 10.0f, 9.0f);
    trail->GetInitialModule().gravityModifier = 0.0f;
    ParticleSystemReadOnlyState& settings = trail->GetReadOnlyState();
    SetConstant(settings.startDelay, 2.0f);
    settings.looping = false;
    settings.lengthInSec = 1.0f;
    Name(parent, SubModule::kBirth * 2, trail);

    parent->Play();
    RunFrames(95, 0.02f); // 1.9 s
    ASSERT_EQ(parent->GetParticleCount(), 1u);
    EXPECT_EQ(trail->GetParticleCount(), 0u) << "the carried particle is younger than the delay";
    RunFrames(80, 0.02f); // 3.5 s
    const size_t fired = trail->GetParticleCount();
    EXPECT_NEAR(double(fired), 10.0, 1.0) << "a second of 10 per second";
    RunFrames(50, 0.02f); // 4.5 s
    EXPECT_EQ(trail->GetParticleCount(), fired) << "past delay and duration the emitter is quiet";
    EXPECT_EQ(parent->GetParticles().numEmitAccumulators, 1);
}

TEST_F(ParticleSystemFixture, RecordedEventsBeyondTheFramesRoomAreDroppedAndASystemNamingItselfStaysQuiet)
{
    // 1500 particles dying in the same frame: at most 1024 events are recorded.
    ParticleSystem* parent = MakeSystem("crowd", 0.0f, 0.5f);
    parent->GetInitialModule().maxNumParticles = 2000;
    parent->GetInitialModule().gravityModifier = 0.0f;
    SetBurst(parent, 1500, 0.0f);
    parent->GetReadOnlyState().looping = false;
    ParticleSystem* sub = MakeSystem("echo", 0.0f, 5.0f);
    sub->GetInitialModule().maxNumParticles = 5000;
    SetBurst(sub, 1, 0.0f);
    Name(parent, SubModule::kDeath * 2, sub);
    parent->Play();
    RunFrames(40, 0.02f);
    EXPECT_EQ(parent->GetParticleCount(), 0u);
    EXPECT_EQ(sub->GetParticleCount(), 1024u);

    // Named as its own birth and death emitter, a system neither feeds nor silences itself.
    ParticleSystem* alone = MakeSystem("self", 20.0f, 0.3f);
    ParticleSystem* plain = MakeSystem("plain", 20.0f, 0.3f);
    Name(alone, SubModule::kBirth * 2, alone);
    Name(alone, SubModule::kDeath * 2, alone);
    plain->GetSubModule().SetEnabled(true); // no slots set; like `alone`, never in closed form
    alone->Play();
    plain->Play();
    RunFrames(50, 0.02f);
    EXPECT_FALSE(alone->GetState().stopEmitting);
    EXPECT_EQ(alone->GetParticleCount(), plain->GetParticleCount());
    alone->Simulate(2.0f, true);
    plain->Simulate(2.0f, true);
    EXPECT_EQ(alone->GetParticleCount(), plain->GetParticleCount());
    EXPECT_EQ(alone->GetStagingParticles().GetCount(), 0u);
}

TEST_F(ParticleSystemFixture, APrewarmRunsLongEnoughForTheLongestSubEmitterChainAndStopsOnLoops)
{
    // Particles of 1 s whose deaths emit particles of 3 s: a prewarm covers 4 s, so the sub-system holds about
    // three seconds of deaths.
    ParticleSystem* parent = MakeSystem("prewarmed parent", 10.0f, 1.0f);
    parent->GetReadOnlyState().lengthInSec = 1.0f;
    parent->GetReadOnlyState().prewarm = true;
    ParticleSystem* sub = MakeSystem("prewarmed sparks", 0.0f, 3.0f);
    SetBurst(sub, 1, 0.0f);
    Name(parent, SubModule::kDeath * 2, sub);
    EXPECT_NEAR(parent->GetMaxSubEmitterLifetime(1.0f), 4.0f, 1e-5f);
    parent->Play();
    EXPECT_NEAR(double(sub->GetStagingParticles().GetCount()), 30.0, 2.0);

    // Two systems naming each other: each counts once per path.
    Name(sub, SubModule::kDeath * 2, parent);
    EXPECT_NEAR(parent->GetMaxSubEmitterLifetime(1.0f), 4.0f, 1e-5f);
    EXPECT_NEAR(sub->GetMaxSubEmitterLifetime(3.0f), 4.0f, 1e-5f);
}
