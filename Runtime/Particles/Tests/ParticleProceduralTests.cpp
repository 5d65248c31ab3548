// The closed-form simulation: a system fast-forwarded in closed form holds the particles the step-wise
// simulation gives, the closed-form start of an emission record ages and skips its candidates, and the records
// stay within the particle maximum and go when their particles died.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Runtime/Particles/Modules/ForceModules.h"
#include "Runtime/Particles/Modules/RotationModules.h"
#include "Runtime/Particles/Modules/SizeModules.h"
#include "Runtime/Particles/Tests/ParticleSystemTestSupport.h"

using ParticleSystemTests::ParticleSystemFixture;
using ParticleSystemTests::SetConstant;

namespace
{
/// Gravity, a start speed, velocity over life, a force and an angular velocity, all constant, so that a
/// particle's state depends only on its age.
void Configure(ParticleSystem* system)
{
    ParticleSystemReadOnlyState& settings = system->GetReadOnlyState();
    settings.lengthInSec = 1.0f;
    settings.looping = true;
    settings.randomSeed = 77;
    InitialModule& initial = system->GetInitialModule();
    SetConstant(initial.startSpeed, 3.0f);
    SetConstant(initial.startRotation, 0.0f);
    initial.gravityModifier = 0.1f;
    VelocityModule& velocity = system->GetVelocityModule();
    velocity.SetEnabled(true);
    SetConstant(velocity.x, 1.0f);
    SetConstant(velocity.y, 0.0f);
    SetConstant(velocity.z, 0.5f);
    ForceModule& force = system->GetForceModule();
    force.SetEnabled(true);
    SetConstant(force.x, 0.0f);
    SetConstant(force.y, 0.0f);
    SetConstant(force.z, -1.0f);
    RotationModule& rotation = system->GetRotationModule();
    rotation.SetEnabled(true);
    SetConstant(rotation.curve, 2.0f);
}

struct Snapshot
{
    float age;
    Vector3f position;
    Vector3f velocity;
    float rotation;
};

std::vector<Snapshot> SnapshotsByAge(ParticleSystem* system)
{
    const ParticleSystemParticles& particles = system->GetParticles();
    std::vector<Snapshot> out;
    for (size_t i = 0; i < particles.GetCount(); ++i)
        out.push_back(Snapshot{particles.lifetime[i], particles.position[i],
                               particles.velocity[i] + particles.animatedVelocity[i], particles.rotation[i]});
    std::sort(out.begin(), out.end(), [](const Snapshot& a, const Snapshot& b) { return a.age < b.age; });
    return out;
}
} // namespace

TEST_F(ParticleSystemFixture, AClosedFormFastForwardHoldsTheParticlesOfTheStepwiseOne)
{
    ParticleSystemTests::DownwardPhysics physics;
    ParticleSystem* closed = MakeDrawnSystem("closed form", 20.0f, 2.0f);
    ParticleSystem* stepped = MakeDrawnSystem("stepped", 20.0f, 2.0f);
    Configure(closed);
    Configure(stepped);
    // Stretched particles cannot be predicted: this one steps.
    RendererBeside(stepped)->m_RenderMode = ParticleSystemRenderer::kStretchedBillboard;

    closed->Simulate(3.0f, true);
    stepped->Simulate(3.0f, true);
    ASSERT_TRUE(closed->IsProcedural());
    ASSERT_FALSE(stepped->IsProcedural());
    EXPECT_FALSE(closed->GetState().proceduralEmissions.empty());
    EXPECT_TRUE(stepped->GetState().proceduralEmissions.empty());

    const std::vector<Snapshot> a = SnapshotsByAge(closed), b = SnapshotsByAge(stepped);
    ASSERT_GT(b.size(), 30u);
    ASSERT_NEAR(double(a.size()), double(b.size()), 1.0);
    size_t compared = 0;
    for (const Snapshot& s : b)
    {
        // The closed-form particle of the nearest age.
        const auto nearest = std::min_element(a.begin(), a.end(),
                                              [&](const Snapshot& x, const Snapshot& y)
                                              { return std::fabs(x.age - s.age) < std::fabs(y.age - s.age); });
        if (std::fabs(nearest->age - s.age) > 0.5f) // an age percent: 10 ms of a 2 s life
            continue;
        ++compared;
        const float age = s.age * 0.02f;
        SCOPED_TRACE(age);
        // Steps of 20 ms integrate the constant accelerations a little behind the closed form.
        EXPECT_NEAR(nearest->position.x, s.position.x, 0.05f);
        EXPECT_NEAR(nearest->position.y, s.position.y, 0.05f);
        EXPECT_NEAR(nearest->position.z, s.position.z, 0.05f);
        EXPECT_NEAR(nearest->velocity.y, s.velocity.y, 0.05f);
        EXPECT_NEAR(nearest->velocity.z, s.velocity.z, 0.05f);
        EXPECT_NEAR(nearest->rotation, s.rotation, 0.05f);
        // Both agree with the motion the settings give: z = (3 + 0.5)·a − a²/2, x = a.
        EXPECT_NEAR(s.position.x, age, 0.05f);
        EXPECT_NEAR(s.position.z, 3.5f * age - 0.5f * age * age, 0.06f);
    }
    EXPECT_GT(compared, b.size() * 9 / 10);
}

TEST(ParticleProceduralStart, ACandidateLivesOnlyWithLifeLeftAndEveryCandidateDrawsFour)
{
    InitialModule module;
    SetConstant(module.startLifetime, 1.0f);
    module.SeedGenerator(5);
    ParticleSystemParticles particles;
    Matrix4x4f identity;
    identity.SetIdentity();

    // The first three are spread 0.2 s apart after an age of 0.5 s: 0.5, 0.3 and 0.1 s of life are left; the
    // two of a burst share the record's age.
    ProceduralEmission record;
    record.age = 0.5f;
    record.interval = 0.2f;
    record.count = 5;
    record.continuous = 3;
    module.StartProcedural(particles, identity, record, 1.0f, Vector3f{});
    ASSERT_EQ(particles.GetCount(), 5u);
    const float expected[] = {50.0f, 70.0f, 90.0f, 50.0f, 50.0f};
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_NEAR(particles.lifetime[i], expected[i], 1e-3f) << i;
        EXPECT_EQ(particles.velocity[i], (Vector3f{0.0f, 0.0f, 1.0f}));
        EXPECT_EQ(particles.invStartLifetime[i], 1.0f);
    }

    // Exactly no life left: nothing is appended, yet both candidates took their four draws.
    ParticleRandom reference = module.GetRandom();
    for (int k = 0; k < 8; ++k)
        reference.Next();
    record.age = 1.0f;
    record.count = 2;
    record.continuous = 0;
    module.StartProcedural(particles, identity, record, 1.0f, Vector3f{});
    EXPECT_EQ(particles.GetCount(), 5u);
    EXPECT_EQ(module.GetRandom().w, reference.w);
    EXPECT_EQ(module.GetRandom().x, reference.x);
}

TEST_F(ParticleSystemFixture, ClosedFormRecordsStayWithinTheMaximumAndGoWhenTheirParticlesDied)
{
    ParticleSystem* capped = MakeDrawnSystem("capped", 100.0f, 5.0f);
    capped->GetInitialModule().maxNumParticles = 7;
    capped->Simulate(2.0f, true);
    ASSERT_TRUE(capped->IsProcedural());
    EXPECT_EQ(capped->GetParticleCount(), 7u);
    int64_t total = 0;
    for (const ProceduralEmission& record : capped->GetState().proceduralEmissions)
        total += record.count;
    EXPECT_EQ(total, 7);

    // A long fast-forward of short lives: only the records of the last second's particles stay.
    ParticleSystem* brief = MakeDrawnSystem("brief", 10.0f, 0.5f);
    brief->Simulate(30.0f, true);
    ASSERT_TRUE(brief->IsProcedural());
    EXPECT_NEAR(double(brief->GetParticleCount()), 5.0, 1.0);
    EXPECT_LE(brief->GetState().proceduralEmissions.size(), 6u);
    for (size_t i = 0; i < brief->GetParticleCount(); ++i)
        EXPECT_LE(brief->GetParticles().lifetime[i], 100.0f);

    // Cleared: the records go with the particles.
    brief->Clear(false, true);
    EXPECT_TRUE(brief->GetState().proceduralEmissions.empty());
}
