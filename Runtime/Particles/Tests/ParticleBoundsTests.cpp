// Particle system bounds: the far-away box of an empty system, the scan of positions with the tails of
// stretched particles, the size margin and the pivot, the box a system in closed form predicts from its
// settings, and the renderer's world bounds following the particles frame by frame.
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Particles/Modules/SizeModules.h"
#include "Runtime/Particles/Renderer/ParticleSystemRenderer.h"
#include "Runtime/Particles/Tests/ParticleSystemTestSupport.h"

using ParticleSystemTests::ParticleSystemFixture;
using ParticleSystemTests::SetConstant;

namespace
{
/// Appends one particle with the given position, velocity and size to the system's main block.
void AddParticle(ParticleSystem* system, Vector3f position, Vector3f velocity, float size)
{
    ParticleSystemParticles& particles = system->GetParticles();
    const size_t i = particles.GetCount();
    ASSERT_TRUE(particles.SetCount(i + 1));
    particles.position[i] = position;
    particles.velocity[i] = velocity;
    particles.animatedVelocity[i] = Vector3f{};
    particles.size[i] = size;
    particles.lifetime[i] = 0.0f;
    particles.invStartLifetime[i] = 1.0f;
    particles.randomSeed[i] = uint32_t(i) * 7919u + 1u;
}

void ExpectBox(const ParticleSystem* system, Vector3f low, Vector3f high, float tolerance = 1e-4f)
{
    const ParticleSystemState& state = system->GetState();
    EXPECT_NEAR(state.boundsMin.x, low.x, tolerance);
    EXPECT_NEAR(state.boundsMin.y, low.y, tolerance);
    EXPECT_NEAR(state.boundsMin.z, low.z, tolerance);
    EXPECT_NEAR(state.boundsMax.x, high.x, tolerance);
    EXPECT_NEAR(state.boundsMax.y, high.y, tolerance);
    EXPECT_NEAR(state.boundsMax.z, high.z, tolerance);
}
} // namespace

TEST_F(ParticleSystemFixture, BoundsScanThePositionsAndStretchedTailsWithTheSizeMarginAndThePivot)
{
    ParticleSystem* system = MakeDrawnSystem("scanned");
    ParticleSystemRenderer* renderer = RendererBeside(system);
    system->GetReadOnlyState().moveWithTransform = false; // world space: never in closed form
    system->Play();
    ASSERT_FALSE(system->IsProcedural());

    // No particles: a box far away from any scene, not an empty or inverted one.
    system->UpdateBounds();
    ExpectBox(system, Vector3f{3.4e19f, 3.4e19f, 3.4e19f}, Vector3f{3.4e19f, 3.4e19f, 3.4e19f}, 1e13f);

    AddParticle(system, Vector3f{1.0f, 2.0f, 3.0f}, Vector3f{0.0f, 0.0f, 2.0f}, 1.0f);
    AddParticle(system, Vector3f{-1.0f, 0.0f, 5.0f}, Vector3f{}, 1.0f);
    const float margin = 0.71f; // start size 1
    system->UpdateBounds();
    ExpectBox(system, Vector3f{-1.0f - margin, -margin, 3.0f - margin},
              Vector3f{1.0f + margin, 2.0f + margin, 5.0f + margin});

    // The pivot's largest component widens every side.
    renderer->m_Pivot = Vector3f{0.1f, -0.5f, 0.2f};
    system->UpdateBounds();
    ExpectBox(system, Vector3f{-1.5f - margin, -0.5f - margin, 2.5f - margin},
              Vector3f{1.5f + margin, 2.5f + margin, 5.5f + margin});
    renderer->m_Pivot = Vector3f{};

    // Stretched: the moving particle's tail reaches back by velocity × (0.5 + 2 × size / speed); the resting
    // one adds only its position.
    renderer->m_RenderMode = ParticleSystemRenderer::kStretchedBillboard;
    renderer->m_VelocityScale = 0.5f;
    renderer->m_LengthScale = 2.0f;
    system->UpdateBounds();
    const float tail = 3.0f - 2.0f * (0.5f + 2.0f * 1.0019569f / 2.0f);
    ExpectBox(system, Vector3f{-1.0f - margin, -margin, tail - margin},
              Vector3f{1.0f + margin, 2.0f + margin, 5.0f + margin}, 1e-3f);

    // A negative start size gives no shrinking margin; the size module's largest factor scales it.
    renderer->m_RenderMode = ParticleSystemRenderer::kBillboard;
    SetConstant(system->GetInitialModule().startSize, -2.0f);
    system->UpdateBounds();
    ExpectBox(system, Vector3f{-1.0f, 0.0f, 3.0f}, Vector3f{1.0f, 2.0f, 5.0f});
    SetConstant(system->GetInitialModule().startSize, 1.0f);
    system->GetSizeModule().SetEnabled(true);
    SetConstant(system->GetSizeModule().curve, 3.0f);
    system->UpdateBounds();
    ExpectBox(system, Vector3f{-1.0f - 3 * margin, -3 * margin, 3.0f - 3 * margin},
              Vector3f{1.0f + 3 * margin, 2.0f + 3 * margin, 5.0f + 3 * margin});
}

TEST_F(ParticleSystemFixture, BoundsOfASystemInClosedFormArePredictedFromItsSettingsNotItsParticles)
{
    struct Case
    {
        const char* what;
        float speed;
        float gravityModifier;
        Vector3f velocity; // constant velocity module, (0, 0, 0) for none
        Vector3f low, high;
    };
    const float m = 0.71f, life = 5.0f;
    const float fall = 9.81f * life * life * 0.5f;
    const Case cases[] = {
        {"resting", 0.0f, 0.0f, {}, {-m, -m, -m}, {m, m, m}},
        {"start speed 2", 2.0f, 0.0f, {}, {-m, -m, -m}, {m, m, 10.0f + m}},
        {"speed -1", -1.0f, 0.0f, {}, {-m, -m, -5.0f - m}, {m, m, m}},
        {"gravity", 0.0f, 1.0f, {}, {-m, -fall - m, -m}, {m, m, m}},
        {"velocity module", 0.0f, 0.0f, {1.0f, -2.0f, 0.0f}, {-m, -10.0f - m, -m}, {5.0f + m, m, m}},
    };
    ParticleSystemTests::DownwardPhysics physics;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ParticleSystem* system = MakeDrawnSystem(c.what, 10.0f, life);
        ASSERT_TRUE(system->GetReadOnlyState().moveWithTransform);
        SetConstant(system->GetInitialModule().startSpeed, c.speed);
        system->GetInitialModule().gravityModifier = c.gravityModifier;
        if (!(c.velocity == Vector3f{}))
        {
            VelocityModule& velocity = system->GetVelocityModule();
            velocity.SetEnabled(true);
            SetConstant(velocity.x, c.velocity.x);
            SetConstant(velocity.y, c.velocity.y);
            SetConstant(velocity.z, c.velocity.z);
        }
        system->Play();
        ASSERT_TRUE(system->IsProcedural());
        // A particle far outside the predicted box: the prediction does not look at it.
        AddParticle(system, Vector3f{100.0f, 100.0f, 100.0f}, Vector3f{}, 1.0f);
        system->UpdateBounds();
        ExpectBox(system, c.low, c.high, 1e-3f);
    }
}

TEST_F(ParticleSystemFixture, TheRenderersWorldBoundsFollowTheParticlesEveryFrame)
{
    // Emitted at the emitter (moved to x = 4) and flying along +Z at speed 1, in local space.
    ParticleSystem* system = MakeDrawnSystem("followed", 10.0f, 5.0f);
    ParticleSystemRenderer* renderer = RendererBeside(system);
    static_cast<Quarn::Transform*>(system->GetGameObject().FindTransform())->SetPosition(Vector3f{4.0f, 0.0f, 0.0f});
    system->GetInitialModule().gravityModifier = 0.0f;
    system->GetReadOnlyState().moveWithTransform = false;
    // The box culling reads is refreshed once now, as a scene does when the renderer joins it: later frames
    // must mark it for refreshing again.
    renderer->GetWorldAABB();
    system->Play();
    RunFrames(100, 0.02f);
    ASSERT_GT(system->GetParticleCount(), 15u);
    float oldest = 0.0f;
    for (size_t i = 0; i < system->GetParticleCount(); ++i)
        oldest = std::max(oldest, system->GetParticles().position[i].z);
    ASSERT_GT(oldest, 1.8f);
    const AABB& bounds = renderer->GetStoredWorldBounds();
    EXPECT_NEAR(bounds.m_Center.x, 4.0f, 1e-4f);
    EXPECT_NEAR(bounds.m_Center.z + bounds.m_Extent.z, oldest + 0.71f, 1e-3f);
    EXPECT_NEAR(bounds.m_Extent.x, 0.71f, 1e-4f);
    const AABB& culled = renderer->GetWorldAABB();
    EXPECT_NEAR(culled.m_Center.x, bounds.m_Center.x, 1e-4f);
    EXPECT_NEAR(culled.m_Center.z, bounds.m_Center.z, 1e-4f);
    EXPECT_NEAR(culled.m_Extent.z, bounds.m_Extent.z, 1e-4f);

    // Cleared with a bounds update: the renderer's box moves far away, so nothing of it is in view.
    system->Stop();
    system->Clear(true, false);
    EXPECT_GT(renderer->GetStoredWorldBounds().m_Center.y, 1e19f);
    EXPECT_GT(renderer->GetWorldAABB().m_Center.y, 1e19f);
}
