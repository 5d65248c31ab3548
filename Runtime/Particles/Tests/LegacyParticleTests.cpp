// The legacy particles: the emitter's timing, capacity and one-shot bursts, the ellipsoid's placement and spin,
// the animator's colour keys, growth, damping and autodestruction, the renderer's frame table, size limit,
// depth sort and bounds, and the stored forms of older versions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Particles/Legacy/ParticleAnimator.h"
#include "Runtime/Particles/Legacy/ParticleEmitter.h"
#include "Runtime/Particles/Legacy/ParticleRenderer.h"
#include "Runtime/Particles/Tests/ParticleModuleTestSupport.h"
#include "Runtime/Particles/Tests/ParticleSystemTestSupport.h"

using ParticleModuleTests::Logged;
using ParticleModuleTests::Read;
using ParticleModuleTests::ReadTolerant;
using ParticleModuleTests::RecordLog;
using ParticleModuleTests::Write;
using ParticleSystemTests::ParticleSystemFixture;

namespace
{
constexpr float kLegacyPi = 3.1415927f;

// Builds on the particle system fixture, whose clock and object creation it uses, and gives each
// test the same legacy random sequence.
class LegacyParticles : public ParticleSystemFixture
{
protected:
    void SetUp() override
    {
        ParticleSystemFixture::SetUp();
        // Without this, the random values of a test would depend on which tests ran before it in
        // the process.
        ReseedLegacyParticleRandoms();
    }

    /// A game object with an ellipsoid emitter and, as asked, an animator and a renderer.
    EllipsoidParticleEmitter* Make(const char* name, bool animator, bool renderer)
    {
        // A null name ends the component list, so the names must have no gap. With a renderer but
        // no animator, the renderer moves up to third place; left in fourth, it would sit behind
        // the null and never be created.
        const char* third = animator ? "ParticleAnimator" : renderer ? "ParticleRenderer" : nullptr;
        const char* fourth = animator && renderer ? "ParticleRenderer" : nullptr;
        Quarn::GameObject* go =
            CreateGameObjectWithComponents(name, "Transform", "EllipsoidParticleEmitter", third, fourth, nullptr);
        return static_cast<EllipsoidParticleEmitter*>(go->FindComponentOfExactClass(EllipsoidParticleEmitter::kClassID));
    }
    // The result is null when Make was not asked for an animator. The lookup is by exact class,
    // which is what makes the cast valid.
    static ParticleAnimator* AnimatorOf(ParticleEmitter* emitter)
    {
        return static_cast<ParticleAnimator*>(emitter->GetGameObject().FindComponentOfExactClass(ParticleAnimator::kClassID));
    }
    static ParticleRenderer* RendererOf(ParticleEmitter* emitter)
    {
        return static_cast<ParticleRenderer*>(emitter->GetGameObject().FindComponentOfExactClass(ParticleRenderer::kClassID));
    }
    // Steps every listed emitter, not just the one under test, and leaves the clock at this delta
    // time afterwards.
    void Frames(int count, float dt)
    {
        clock.deltaTime = dt;
        for (int i = 0; i < count; ++i)
            UpdateAllParticleEmitters();
    }
};

/// An emitter stored by the first version: the velocity share in the older units.
struct StoredVersion1Emitter
{
    static const char* GetTypeString() { return "EllipsoidParticleEmitter"; }
    float emitterVelocityScale = 2.0f;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(emitterVelocityScale, "emitterVelocityScale");
    }
};

/// A renderer stored by the first version: one tile count.
struct StoredVersion1Renderer
{
    static const char* GetTypeString() { return "ParticleRenderer"; }
    // The old format had a single count; on load it becomes the horizontal tile count.
    int32_t count = 4;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(count, "m_AnimatedTextureCount");
    }
};
} // namespace

TEST_F(LegacyParticles, AContinuousEmitterReservesItsLifeOfParticlesAndCarriesFractionsToTheNextFrame)
{
    EllipsoidParticleEmitter* emitter = Make("stream", false, false);
    ASSERT_TRUE(emitter->IsListed());
    // 50 × 0.016 = 0.8 of a particle, which is carried. The next frame brings the sum to 1.6, so
    // one particle leaves.
    Frames(1, 0.016f);
    EXPECT_EQ(emitter->GetParticles().capacity(), 151u) << "50 a second for 3 s, rounded up";
    EXPECT_EQ(emitter->GetParticles().size(), 0u) << "0.8 of a particle";
    EXPECT_NEAR(emitter->GetEmissionFraction(), 0.8f, 1e-5f);
    Frames(1, 0.016f);
    EXPECT_EQ(emitter->GetParticles().size(), 1u) << "the first particle in the second frame";

    // Below a delta time of 0.0001 nothing updates.
    const Particle before = emitter->GetParticles()[0];
    Frames(5, 0.00005f);
    EXPECT_EQ(emitter->GetParticles().size(), 1u);
    EXPECT_EQ(emitter->GetParticles()[0].energy, before.energy);

    // Huge or hostile emission is cut to the particle limit.
    emitter->m_MaxEmission = emitter->m_MinEmission = 1e30f;
    // The first frame already asks for far more than the limit, and the second meets a full array;
    // neither may go past it.
    Frames(2, 1.0f);
    EXPECT_EQ(emitter->GetParticles().size(), size_t(kMaxLegacyParticles));
    EXPECT_EQ(emitter->GetParticles().capacity(), size_t(kMaxLegacyParticles) + 1);
}

TEST_F(LegacyParticles, TheEllipsoidPlacesOnItsSurfaceAtFullRangeAndSpinsInRadians)
{
    EllipsoidParticleEmitter* emitter = Make("shell", false, false);
    emitter->m_Ellipsoid = Vector3f{2.0f, 3.0f, 4.0f};
    // A minimum range of 1 leaves no room inside the shell, so every particle lands on the
    // surface.
    emitter->m_MinEmitterRange = 1.0f;
    // Given in degrees per second and stored on each particle in radians: 90 becomes half of pi.
    emitter->m_AngularVelocity = 90.0f;
    emitter->m_MinEnergy = emitter->m_MaxEnergy = 1.0f;
    emitter->EmitParticles(200, 1.0f);
    ASSERT_EQ(emitter->GetParticles().size(), 200u);
    clock.deltaTime = 0.0f;
    for (const Particle& p : emitter->GetParticles())
    {
        // The ellipsoid equation with half axes 2, 3 and 4, each squared as the divisor. A
        // particle at (0, 0, 4) gives the root of 16 / 16 = 1.
        const float r = std::sqrt(p.position.x * p.position.x / 4.0f + p.position.y * p.position.y / 9.0f +
                                  p.position.z * p.position.z / 16.0f);
        ASSERT_NEAR(r, 1.0f, 1e-4f) << "on the surface";
        EXPECT_FLOAT_EQ(p.angularVelocity, kLegacyPi / 2.0f);
        EXPECT_EQ(p.rotation, 0.0f);
        EXPECT_EQ(p.startEnergy, 1.0f);
    }
    const ParticleEmitterInfo& info = emitter->GetInfo();
    EXPECT_LE(info.aabbMax.x, 2.0f + 1e-4f);
    // Only the Z axis, with its half length of 4, can reach beyond 3, so this also shows that the
    // axes are not swapped.
    EXPECT_GT(info.aabbMax.z, 3.0f) << "the bounds grew with the particles";

    // Local space: the particles start around the local origin wherever the game object is.
    EllipsoidParticleEmitter* local = Make("local", false, false);
    local->m_UseWorldSpace = false;
    local->m_MinEmitterRange = 1.0f;
    // Far enough away that a particle placed in world space would be at least 49 units from the
    // origin and fail the limit of 1 below.
    static_cast<Quarn::Transform*>(local->GetGameObject().FindTransform())->SetPosition(Vector3f{50.0f, 0.0f, 0.0f});
    local->EmitParticles(10, 1.0f);
    for (const Particle& p : local->GetParticles())
        EXPECT_LE(Magnitude(p.position), 1.0f + 1e-4f);
}

TEST_F(LegacyParticles, TheAnimatorBlendsItsKeysGrowsDampsAndMaxSizesAsItsLifeAndGrowthSay)
{
    EllipsoidParticleEmitter* emitter = Make("animated", true, false);
    ParticleAnimator* animator = AnimatorOf(emitter);
    ASSERT_NE(animator, nullptr);
    // Only the first two keys are set, since the newest particle is looked at right at the start
    // of its life and blends no others.
    animator->m_ColorAnimation[0] = ColorRGBA32{255, 255, 255, 255};
    animator->m_ColorAnimation[1] = ColorRGBA32{0, 0, 0, 0};
    animator->m_SizeGrow = 1.0f;
    emitter->m_MinSize = emitter->m_MaxSize = 0.5f;
    // At 50 a second a frame of 0.02 emits one particle, so three frames leave a few of different
    // ages, the newest at the back.
    Frames(3, 0.02f);
    ASSERT_GE(emitter->GetParticles().size(), 2u);
    // The reported maximum allows for the growth over the whole life, 0.5 × 2 × 2 × 2 = 4, and not
    // just the size reached so far. The renderer's bounds are grown by this value.
    EXPECT_FLOAT_EQ(emitter->GetInfo().maxParticleSize, 8.0f * 0.5f) << "doubling every second for 3 s";
    const Particle& newest = emitter->GetParticles().back();
    EXPECT_NEAR(newest.energy, newest.startEnergy + 0.001f, 1e-5f);
    // 255/256 of the way from key 1 towards key 0: 255 x 255 / 256.
    EXPECT_EQ(newest.color.r, 254);
    EXPECT_EQ(newest.color.a, 254);
    // One frame of growth has already been applied to the newest particle: 0.5 × 2 to the power
    // 0.02, about 0.507.
    EXPECT_NEAR(newest.size, 0.5f * std::pow(2.0f, 0.02f), 1e-5f);

    // The factor per second is 1 plus the growth, here 0, so one frame takes every size to 0.
    animator->m_SizeGrow = -1.0f;
    Frames(1, 0.02f);
    for (const Particle& p : emitter->GetParticles())
        EXPECT_EQ(p.size, 0.0f);
    EXPECT_EQ(emitter->GetInfo().maxParticleSize, 0.5f) << "no growth, the emitter's largest";

    // Damping 0 leaves only the force of the frame; the stored 1.5 loads as 1.
    animator->m_SizeGrow = 0.0f;
    // Damping 0 removes the old velocity entirely, so what remains is 5 × 0.02 = 0.1 whatever
    // speed the particle had.
    animator->m_Damping = 0.0f;
    animator->m_Force = Vector3f{0.0f, 5.0f, 0.0f};
    Frames(1, 0.02f);
    for (const Particle& p : emitter->GetParticles())
        EXPECT_NEAR(p.velocity.y, 0.1f, 1e-6f);
    // Written straight to the field, which doesn't clamp; the limit of 1 is applied when the bytes
    // are read.
    animator->m_Damping = 1.5f;
    ParticleAnimator* read = AnimatorOf(Make("read", true, false));
    Read(Write(*animator), *read);
    EXPECT_EQ(read->m_Damping, 1.0f);
    EXPECT_EQ(read->m_ColorAnimation[0].g, 255) << "the keys round-trip";
    EXPECT_EQ(read->m_ColorAnimation[1].g, 0);
}

TEST_F(LegacyParticles, AOneShotWithAnAutodestructingAnimatorEmitsOneBurstThenAsksForItsDestruction)
{
    EllipsoidParticleEmitter* emitter = Make("puff", true, false);
    emitter->m_OneShot = true;
    emitter->m_MinEmission = emitter->m_MaxEmission = 12.0f;
    // A life of 0.1 s is five frames of 0.02, so the burst is still whole after the four frames
    // run before the log is recorded.
    emitter->m_MinEnergy = emitter->m_MaxEnergy = 0.1f;
    ParticleAnimator* animator = AnimatorOf(emitter);
    animator->SetAutodestruct(true);
    // Autodestruction waits until particles have been seen. Otherwise an emitter that has not
    // emitted yet would count as finished at once.
    EXPECT_EQ(animator->GetAutodestructState(), ParticleAnimator::kAutodestructWaiting);
    Frames(1, 0.02f);
    EXPECT_EQ(emitter->GetParticles().size(), 12u);
    EXPECT_EQ(animator->GetAutodestructState(), ParticleAnimator::kAutodestructArmed);
    Frames(3, 0.02f);
    EXPECT_EQ(emitter->GetParticles().size(), 12u) << "no burst while any lives";
    Logged().clear();
    SetLogPreprocessHook(&RecordLog);
    int emptyFrames = 0;
    for (int frame = 0; frame < 10; ++frame)
    {
        Frames(1, 0.02f);
        EXPECT_LE(emitter->GetParticles().size(), 12u);
        // Once the array has emptied it must stay empty: an autodestructing one-shot gets no
        // second burst, and a frame with particles after an empty one fails.
        if (emitter->GetParticles().empty())
            ++emptyFrames;
        else
            EXPECT_EQ(emptyFrames, 0) << "no second burst once the array emptied, frame " << frame;
    }
    SetLogPreprocessHook(nullptr);
    EXPECT_GT(emptyFrames, 3);
    // Without a delayed-call manager here, each due destruction is refused with this error.
    size_t asked = 0;
    for (const std::string& line : Logged())
        asked += line.find("Destroy with a delay") != std::string::npos ? 1 : 0;
    // The frame in which the last particle dies only leaves the array empty; the request comes
    // from the next frame on and is repeated each frame. Eight empty frames would therefore give
    // seven errors.
    EXPECT_EQ(asked, size_t(emptyFrames) - 1) << "from the frame after the last particle died";
}

TEST_F(LegacyParticles, TheRendererFrameTableSizeLimitSortAndBoundsFollowItsSettings)
{
    EllipsoidParticleEmitter* emitter = Make("drawn", false, true);
    ParticleRenderer* renderer = RendererOf(emitter);
    ASSERT_NE(renderer, nullptr);

    struct TileCase
    {
        int32_t x, y;
        int32_t frames;
    };
    // A single tile needs no table and gives 0, as do zero and negative counts. 0x7FFFFFFF × 2
    // doesn't fit 32 bits and must not wrap to a small number; 300 × 300 = 90000 is too many,
    // while 256 × 256 = 65536 is still built.
    const TileCase tiles[] = {{4, 2, 8}, {1, 1, 0}, {0, -3, 0}, {0x7FFFFFFF, 2, 0}, {300, 300, 0}, {256, 256, 65536}};
    for (const TileCase& c : tiles)
    {
        renderer->m_UVAnimation.xTile = c.x;
        renderer->m_UVAnimation.yTile = c.y;
        // The table is not rebuilt by changing the tile fields, so each change is followed by this
        // call.
        renderer->BuildUVFrames();
        EXPECT_EQ(renderer->GetUVFrameCount(), c.frames) << c.x << " x " << c.y;
    }
    renderer->m_UVAnimation = ParticleRenderer::UVAnimation{4, 2, 1.0f};
    renderer->BuildUVFrames();
    const LegacyUVFrame& first = renderer->GetUVFrames()[0];
    EXPECT_EQ(first.u, 0.0f);
    // The first frame is the top row of two, and v grows upwards, so its lower edge is at 0.5.
    EXPECT_EQ(first.v, 0.5f);
    EXPECT_EQ(first.width, 0.25f);
    EXPECT_EQ(first.height, 0.5f);

    // A camera at the origin looking down -Z, far plane 100 units away and 200 wide; a quarter of that width
    // at depth z is 0.5 z.
    Matrix4x4f view, cameraToWorld;
    view.SetIdentity();
    cameraToWorld.SetIdentity();
    // Set by hand, because no frame has run on this emitter to fill in its info.
    emitter->GetInfo().useWorldSpace = true;
    Particle big{};
    big.position = Vector3f{0.0f, 0.0f, -4.0f};
    // Far larger than the limit allows, so the measured widths below are those of the limit and
    // not of the particle.
    big.size = 100.0f;
    big.energy = 0.6f;
    big.startEnergy = 1.0f;
    LegacyQuadSetup setup = renderer->MakeQuadSetup(*emitter, view, cameraToWorld, Vector3f{}, 200.0f, 100.0f, false);
    LegacyParticleVertex quad[4];
    WriteLegacyParticleQuads(setup, &big, 1, quad);
    // The viewport is 200 / 100 × 4 = 8 wide at this depth, and a quarter of that is 2. The last
    // argument of MakeQuadSetup is false here; when true, the full 200 counts at every depth.
    EXPECT_FLOAT_EQ(quad[1].position.x - quad[0].position.x, 2.0f) << "a quarter of the viewport at depth 4";
    // 60 % of its life left: frame truncate(0.4 x 8) = 3, the last of the top row.
    EXPECT_FLOAT_EQ(quad[3].u, 0.75f);
    EXPECT_FLOAT_EQ(quad[3].v, 0.5f);
    setup = renderer->MakeQuadSetup(*emitter, view, cameraToWorld, Vector3f{}, 200.0f, 100.0f, true);
    WriteLegacyParticleQuads(setup, &big, 1, quad);
    EXPECT_FLOAT_EQ(quad[1].position.x - quad[0].position.x, 50.0f) << "a quarter of the width at every depth";

    // Sorted by depth, farthest first, in the emitter's own array; a second sort keeps the order.
    ParticleArray& particles = emitter->GetParticles();
    Particle nearer = big, farther = big;
    nearer.position.z = -1.0f;
    farther.position.z = -9.0f;
    // The nearer particle goes in first, so the sort has to swap the two for the check to pass.
    ASSERT_TRUE(particles.push_back(nearer));
    ASSERT_TRUE(particles.push_back(farther));
    SortLegacyParticlesByDepth(view, particles);
    EXPECT_EQ(particles[0].position.z, -9.0f);
    SortLegacyParticlesByDepth(view, particles);
    EXPECT_EQ(particles[0].position.z, -9.0f);

    // The bounds: the particles' box grown by the largest size's half diagonal.
    emitter->GetInfo().ResetBounds();
    emitter->GetInfo().Encapsulate(particles[0].position);
    emitter->GetInfo().Encapsulate(particles[1].position);
    emitter->GetInfo().maxParticleSize = 2.0f;
    // The local box is computed first, since the world box read below is derived from it by the
    // transform update.
    renderer->UpdateLocalAABB();
    renderer->UpdateTransformInfo();
    const AABB& world = renderer->GetWorldAABB();
    EXPECT_NEAR(world.m_Center.z, -5.0f, 1e-5f);
    // Half of the span from −9 to −1 is 4. A quad of size 2 reaches 2 × 0.7071 = 1.414 from its
    // centre to a corner at any rotation, which gives 5.414.
    EXPECT_NEAR(world.m_Extent.z, 4.0f + 2.0f * 0.70710677f, 1e-5f);
}

TEST_F(LegacyParticles, OlderStoredFormsAndNonFiniteValuesLoadAsTheirRulesSay)
{
    EllipsoidParticleEmitter* emitter = Make("old", false, false);
    StoredVersion1Emitter stored;
    // The stored 2 is divided by 40, giving 0.05.
    ReadTolerant(stored, *emitter);
    EXPECT_FLOAT_EQ(emitter->m_EmitterVelocityScale, 0.05f) << "version 1 counted in fortieths";

    ParticleRenderer* renderer = RendererOf(Make("old renderer", false, true));
    // Set to a value of its own first, so the check can tell a field left alone from one reset by
    // the load.
    renderer->m_UVAnimation.yTile = 3;
    StoredVersion1Renderer storedRenderer;
    ReadTolerant(storedRenderer, *renderer);
    EXPECT_EQ(renderer->m_UVAnimation.xTile, 4);
    EXPECT_EQ(renderer->m_UVAnimation.yTile, 3) << "kept";

    // Non-finite stored energies, sizes and damping take their defaults, with one warning per component.
    EllipsoidParticleEmitter* hostile = Make("hostile", true, false);
    // Set directly on the fields; the bad values must survive writing, so that it is the load that
    // replaces them.
    hostile->m_MinEnergy = std::nanf("");
    hostile->m_MaxSize = INFINITY;
    hostile->m_Ellipsoid.x = -INFINITY;
    const std::vector<uint8_t> bytes = Write(*hostile);
    Logged().clear();
    SetLogPreprocessHook(&RecordLog);
    EllipsoidParticleEmitter* read = Make("read", false, false);
    Read(bytes, *read);
    // The same bytes are read into the same component twice. Three bad fields and two loads must
    // still give a single warning.
    Read(bytes, *read);
    SetLogPreprocessHook(nullptr);
    EXPECT_EQ(read->m_MinEnergy, 3.0f);
    EXPECT_EQ(read->m_MaxSize, 0.1f);
    EXPECT_EQ(read->m_Ellipsoid.x, 1.0f);
    EXPECT_EQ(Logged().size(), 1u);
}
