// Particle geometry: the job's render setup (quad axes, normal terms, tiles, uniform rotation, the camera's
// size limits), the billboard corners of every render mode with their texture-sheet coordinates, pivots and
// normals, and the sort that orders particles by distance or age.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "Runtime/Particles/Modules/RotationModules.h"
#include "Runtime/Particles/Renderer/ParticleSorting.h"
#include "Runtime/Particles/Renderer/ParticleSystemRenderer.h"
#include "Runtime/Particles/Tests/ParticleGeometryTestSupport.h"
#include "Runtime/Particles/Tests/ParticleSystemTestSupport.h"

using ParticleGeometryTests::CameraAt;
using ParticleGeometryTests::Draw;
using ParticleGeometryTests::FillParticles;
using ParticleGeometryTests::RenderValuesStore;
using ParticleSystemTests::ParticleSystemFixture;

namespace
{
constexpr float kPi = 3.14159265f;

/// Camera at (0, 0, 10) looking down -Z, no size limit.
ParticleRenderSetup OpenSetup()
{
    ParticleRenderSetup setup;
    setup.worldToCamera = CameraAt(Vector3f{0.0f, 0.0f, 10.0f});
    setup.maxSizeConst = 1e6f;
    return setup;
}

void ExpectNear(const Vector3f& actual, const Vector3f& expected, const char* what, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

ParticleRendererSettings ModeSettings(uint16_t mode)
{
    ParticleRendererSettings settings;
    settings.renderMode = mode;
    return settings;
}
} // namespace

TEST(ParticleRenderSetup, QuadAxesNormalTermsAndTilesFollowTheModeAndTheCamera)
{
    Matrix4x4f flipZ;
    flipZ.SetScale(Vector3f{1.0f, 1.0f, -1.0f});
    struct Case
    {
        uint16_t mode;
        float normalDirection;
        float bend;
        Vector3f facing;
    };
    // diag(1, 1, -1) is its own inverse: the camera's backward axis in world space is (0, 0, -1).
    const Case cases[] = {
        {ParticleSystemRenderer::kBillboard, 0.0f, 0.70710677f, {}},
        {ParticleSystemRenderer::kStretchedBillboard, 0.0f, 1.0f, {}},
        {ParticleSystemRenderer::kHorizontalBillboard, 0.0f, 1.0f, {}},
        {ParticleSystemRenderer::kVerticalBillboard, 0.0f, 1.0f, {}},
        {9, 0.0f, 0.70710677f, {}},
        {ParticleSystemRenderer::kBillboard, 1.0f, 0.0f, {0.0f, 0.0f, -1.0f}},
        {ParticleSystemRenderer::kStretchedBillboard, 1.0f, 0.0f, {0.0f, 0.0f, -1.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", normal direction " << c.normalDirection);
        ParticleSystemParticles particles;
        FillParticles(particles, 1);
        RenderValuesStore store(1, false);
        ParticleRenderSetup setup;
        setup.worldToCamera = flipZ;
        ParticleRendererSettings settings = ModeSettings(c.mode);
        settings.normalDirection = c.normalDirection;
        PrepareParticleRenderData(setup, settings, particles, {}, store.values);
        EXPECT_NEAR(setup.normalBend, c.bend, 1e-6f);
        ExpectNear(setup.normalFacing, c.facing, "facing");
        if (c.mode == ParticleSystemRenderer::kVerticalBillboard)
        {
            ExpectNear(setup.axisRight, {-1.0f, 0.0f, 0.0f}, "right");
            ExpectNear(setup.axisUp, {0.0f, 1.0f, 0.0f}, "up");
        }
        EXPECT_EQ(setup.frameCount, 1.0f);
        EXPECT_FALSE(setup.hasSheet);
    }
    ParticleSystemParticles particles;
    FillParticles(particles, 1);
    RenderValuesStore store(1, true);
    ParticleRenderSetup setup;
    setup.tilesX = 4;
    setup.tilesY = 2;
    PrepareParticleRenderData(setup, ModeSettings(0), particles, {}, store.values);
    EXPECT_EQ(setup.frameCount, 8.0f);
    EXPECT_EQ(setup.tileWidth, 0.25f);
    EXPECT_EQ(setup.tileHeight, 0.5f);
    EXPECT_TRUE(setup.hasSheet);
    EXPECT_EQ(store.frames[0], 0.0f) << "without the sheet module the positions are zero";
}

TEST(ParticleRenderSetup, RotationIsUniformOnlyWhenNoModuleAndNoParticleTurnsDifferently)
{
    RotationModule turning;
    turning.SetEnabled(true);
    struct Case
    {
        const char* name;
        std::vector<float> rotations;
        bool rotationModule;
        bool uniform;
    };
    const Case cases[] = {
        {"one particle", {0.7f}, false, true},
        {"none", {}, false, true},
        {"equal rotations", {0.7f, 0.7f, 0.7f}, false, true},
        {"one differs", {0.7f, 0.7f, 0.2f}, false, false},
        {"a rotation module", {0.7f, 0.7f}, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ParticleSystemParticles particles;
        FillParticles(particles, c.rotations.size());
        for (size_t i = 0; i < c.rotations.size(); ++i)
            particles.rotation[i] = c.rotations[i];
        ParticleRenderModules modules;
        modules.rotation = c.rotationModule ? &turning : nullptr;
        RenderValuesStore store(c.rotations.size(), false);
        ParticleRenderSetup setup = OpenSetup();
        setup.uniformRotation = !c.uniform;
        PrepareParticleRenderData(setup, ModeSettings(0), particles, modules, store.values);
        EXPECT_EQ(setup.uniformRotation, c.uniform);
    }
}

TEST(ParticleBillboards, AViewAlignedQuadHasItsCornersAndSheetCoordinatesTurnedClockwiseByTheRotation)
{
    ParticleSystemParticles particles;
    FillParticles(particles, 2);
    particles.rotation[1] = kPi / 2.0f;
    RenderValuesStore store(2, false);
    ParticleRenderSetup setup = OpenSetup();
    const std::vector<ParticleBillboardVertex> v = Draw(setup, ModeSettings(0), particles, store);
    // Size 1: half size 0.5 around the centre, in the camera's axes (here the world's).
    ExpectNear(v[0].position, {-0.5f, 0.5f, 0.0f}, "corner 0 up-left");
    ExpectNear(v[1].position, {0.5f, 0.5f, 0.0f}, "corner 1 up-right");
    ExpectNear(v[2].position, {0.5f, -0.5f, 0.0f}, "corner 2 down-right");
    ExpectNear(v[3].position, {-0.5f, -0.5f, 0.0f}, "corner 3 down-left");
    const float uv[4][4] = {{0, 1, 0, 1}, {1, 1, 1, 1}, {1, 0, 1, 0}, {0, 0, 0, 0}};
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_EQ(v[k].u, uv[k][0]) << k;
        EXPECT_EQ(v[k].v, uv[k][1]) << k;
        EXPECT_EQ(v[k].tangent[0], uv[k][2]) << k;
        EXPECT_EQ(v[k].tangent[1], uv[k][3]) << k;
        EXPECT_EQ(v[k].tangent[2], 0.0f) << k;
        EXPECT_EQ(v[k].color.r, 255) << k;
    }
    ExpectNear(v[4].position, {0.5f, 0.5f, 0.0f}, "a quarter turn moves corner 0 up-right");
    ExpectNear(v[6].position, {-0.5f, -0.5f, 0.0f}, "and corner 2 down-left");
}

TEST(ParticleBillboards, ASheetFrameNamesItsTileAndTheNextOneWithTheBlendBetween)
{
    ParticleSystemParticles particles;
    FillParticles(particles, 1);
    RenderValuesStore store(1, true);
    ParticleRenderSetup setup = OpenSetup();
    setup.tilesX = 4;
    setup.tilesY = 2;
    PrepareParticleRenderData(setup, ModeSettings(0), particles, {}, store.values);
    store.frames[0] = 0.99f;
    std::vector<ParticleBillboardVertex> v(4);
    WriteBillboardVertices(setup, ModeSettings(0), particles, store.values, v.data(), v.size());
    // 0.99 of 8 frames: frame 7, column 3 of row 1 (the bottom row); the next frame lies in row 2.
    EXPECT_EQ(v[0].u, 0.75f);
    EXPECT_EQ(v[0].v, 0.5f);
    EXPECT_EQ(v[2].u, 1.0f);
    EXPECT_EQ(v[2].v, 0.0f);
    EXPECT_EQ(v[0].tangent[0], 0.0f);
    EXPECT_EQ(v[0].tangent[1], 0.0f);
    EXPECT_EQ(v[2].tangent[0], 0.25f);
    EXPECT_EQ(v[2].tangent[1], -0.5f);
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(v[k].tangent[2], 0.92f, 1e-5f) << k;
    // Positions outside the sheet stay frames a writer can name.
    for (float frame : {-3.0f, 1e30f, std::nanf("")})
    {
        store.frames[0] = frame;
        WriteBillboardVertices(setup, ModeSettings(0), particles, store.values, v.data(), v.size());
        EXPECT_TRUE(std::isfinite(v[0].u) && std::isfinite(v[0].v)) << frame;
    }
}

TEST(ParticleBillboards, StretchedQuadsRunBackAlongTheVelocityAndFlatOnesKeepTheirCornersAtTheHalfSize)
{
    ParticleSystemParticles particles;
    FillParticles(particles, 2);
    particles.velocity[0] = Vector3f{2.0f, 0.0f, 0.0f};
    RenderValuesStore store(2, false);
    ParticleRenderSetup stretchedSetup = OpenSetup();
    ParticleRendererSettings stretched = ModeSettings(ParticleSystemRenderer::kStretchedBillboard);
    stretched.velocityScale = 0.1f;
    stretched.lengthScale = 2.0f;
    std::vector<ParticleBillboardVertex> v = Draw(stretchedSetup, stretched, particles, store);
    // Length |v| x 0.1 + size x 2 = 2.2 back from the head; width the size.
    ExpectNear(v[0].position, {0.0f, -0.5f, 0.0f}, "head");
    ExpectNear(v[1].position, {-2.2f, -0.5f, 0.0f}, "tail");
    ExpectNear(v[2].position, {-2.2f, 0.5f, 0.0f}, "tail");
    ExpectNear(v[3].position, {0.0f, 0.5f, 0.0f}, "head");
    // At rest the tail is at the head: the quad degenerates.
    ExpectNear(v[5].position, v[4].position, "a particle at rest");

    for (uint16_t mode : {ParticleSystemRenderer::kHorizontalBillboard, ParticleSystemRenderer::kVerticalBillboard})
    {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        particles.rotation[0] = 0.4f;
        particles.position[0] = Vector3f{1.0f, 2.0f, 3.0f};
        ParticleRenderSetup setup = OpenSetup();
        v = Draw(setup, ModeSettings(mode), particles, store);
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(Magnitude(v[k].position - particles.position[0]), 0.5f, 1e-5f) << k;
        if (mode == ParticleSystemRenderer::kHorizontalBillboard)
        {
            for (int k = 0; k < 4; ++k)
                EXPECT_NEAR(v[k].position.y, 2.0f, 1e-5f) << "lies flat";
        }
        // Opposite corners are opposite, neighbours a quarter turn apart.
        ExpectNear(v[0].position + v[2].position, 2.0f * particles.position[0], "opposite");
        EXPECT_NEAR(Dot(v[0].position - particles.position[0], v[1].position - particles.position[0]), 0.0f, 1e-5f);
    }
}

TEST(ParticleBillboards, APivotMovesTheQuadByTheSizeOnlyAboveItsThresholdAndNormalsBendOutwards)
{
    ParticleSystemParticles particles;
    FillParticles(particles, 1);
    particles.size[0] = 2.0f;
    RenderValuesStore store(1, false);
    struct Case
    {
        Vector3f pivot;
        Vector3f corner0;
    };
    const Case cases[] = {
        {{0.0f, 0.0f, 0.0f}, {-1.0f, 1.0f, 0.0f}},
        {{0.001f, 0.0f, 0.0f}, {-1.0f, 1.0f, 0.0f}},
        {{0.5f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}},
        {{0.0f, 0.5f, 0.0f}, {-1.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        ParticleRenderSetup setup = OpenSetup();
        ParticleRendererSettings settings = ModeSettings(0);
        settings.pivot = c.pivot;
        const std::vector<ParticleBillboardVertex> v = Draw(setup, settings, particles, store);
        ExpectNear(v[0].position, c.corner0, "corner 0");
    }
    ParticleRenderSetup setup = OpenSetup();
    ParticleRendererSettings settings = ModeSettings(0);
    settings.normalDirection = 0.0f;
    std::vector<ParticleBillboardVertex> v = Draw(setup, settings, particles, store);
    ExpectNear(v[0].normal, {-0.5f, 0.5f, 0.0f}, "outwards x 0.70710677");
    ExpectNear(v[2].normal, {0.5f, -0.5f, 0.0f}, "outwards");
    settings.normalDirection = 1.0f;
    setup = OpenSetup();
    v = Draw(setup, settings, particles, store);
    for (int k = 0; k < 4; ++k)
        ExpectNear(v[k].normal, {0.0f, 0.0f, 1.0f}, "facing the viewer");
}

TEST(ParticleBillboards, AnUnknownRenderModeIsDrawnAsABillboardAndEveryReservedVertexIsWritten)
{
    ParticleSystemParticles particles;
    FillParticles(particles, 3);
    for (size_t i = 0; i < 3; ++i)
    {
        particles.position[i] = Vector3f{float(i), 0.5f, -1.0f};
        particles.rotation[i] = 0.3f * float(i);
    }
    RenderValuesStore store(3, false);
    ParticleRenderSetup setup = OpenSetup();
    const std::vector<ParticleBillboardVertex> expected = Draw(setup, ModeSettings(0), particles, store);
    for (uint16_t mode : {uint16_t(5), uint16_t(9), uint16_t(65535)})
    {
        // Two particles' worth more is reserved than there are particles.
        std::vector<ParticleBillboardVertex> v(4 * 3 + 8);
        std::memset(static_cast<void*>(v.data()), 0xCD, v.size() * sizeof(ParticleBillboardVertex));
        ParticleRenderSetup unknown = OpenSetup();
        PrepareParticleRenderData(unknown, ModeSettings(mode), particles, {}, store.values);
        WriteBillboardVertices(unknown, ModeSettings(mode), particles, store.values, v.data(), v.size());
        EXPECT_EQ(std::memcmp(v.data(), expected.data(), expected.size() * sizeof(ParticleBillboardVertex)), 0)
            << "mode " << mode;
        const auto* rest = reinterpret_cast<const uint8_t*>(v.data() + expected.size());
        for (size_t b = 0; b < 8 * sizeof(ParticleBillboardVertex); ++b)
            ASSERT_EQ(rest[b], 0) << "mode " << mode << ", byte " << b;
    }
}

TEST_F(ParticleSystemFixture, TheCamerasSizeLimitsCapByViewportWidthAndCollapseParticlesBehindIt)
{
    ParticleSystem* system = MakeSystem("limits");
    system->ResetFromContext();
    auto* renderer = static_cast<ParticleSystemRenderer*>(
        system->GetGameObject().FindComponentOfExactClass(ParticleSystemRenderer::kClassID));
    ASSERT_NE(renderer, nullptr);
    ParticleSystemParticles& particles = system->GetParticles();
    FillParticles(particles, 2);
    particles.size[0] = particles.size[1] = 100.0f;
    particles.position[1] = Vector3f{0.0f, 0.0f, -40.0f};
    struct Case
    {
        const char* name;
        bool orthographic;
        float minSize, maxSize;
        float farZ;
        float half0, half1;
    };
    // The camera is at z 10, its viewport 10 wide at the far plane 100: perspective limits grow with depth.
    const Case cases[] = {
        {"orthographic", true, 0.0f, 0.5f, 0.0f, 2.5f, 2.5f},
        {"perspective", false, 0.0f, 0.5f, 0.0f, 0.5f * 0.5f * 10.0f * 10.0f / 100.0f,
         0.5f * 0.5f * 10.0f * 50.0f / 100.0f},
        {"perspective, small minimum", false, 0.4f, 100.0f, 0.0f, 50.0f, 50.0f},
        {"behind the camera, a minimum", false, 0.1f, 0.5f, 30.0f, 0.0f, 0.5f * 0.5f * 10.0f * 50.0f / 100.0f},
        {"behind the camera, no minimum", false, 0.0f, 0.5f, 30.0f, 50.0f, 0.5f * 0.5f * 10.0f * 50.0f / 100.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        particles.position[0] = Vector3f{0.0f, 0.0f, c.farZ};
        renderer->m_MinParticleSize = c.minSize;
        renderer->m_MaxParticleSize = c.maxSize;
        ParticleCameraView camera;
        camera.worldToCamera = CameraAt(Vector3f{0.0f, 0.0f, 10.0f});
        camera.orthographic = c.orthographic;
        camera.farClip = 100.0f;
        camera.farPlaneWorldWidth = 10.0f;
        ParticleRenderSetup setup;
        SetupParticleRenderData(setup, *renderer, *system, camera);
        RenderValuesStore store(2, false);
        const std::vector<ParticleBillboardVertex> v =
            Draw(setup, CopyParticleRendererSettings(*renderer), particles, store, system->GetRenderModules());
        EXPECT_NEAR(v[1].position.x - v[0].position.x, 2.0f * c.half0, 1e-3f) << "particle 0";
        EXPECT_NEAR(v[5].position.x - v[4].position.x, 2.0f * c.half1, 1e-3f) << "particle 1";
    }
}

namespace
{
/// Sizes tag particles, so that an order can be read back.
std::vector<float> SizesInOrder(const ParticleSystemParticles& particles)
{
    return std::vector<float>(particles.size.begin(), particles.size.end());
}
} // namespace

TEST(ParticleSorting, ByDistanceFarthestFirstByAgeOldestOrYoungestLastAndUnknownModesKeepTheOrder)
{
    Matrix4x4f identity;
    identity.SetIdentity();
    struct Case
    {
        const char* name;
        uint32_t mode;
        std::vector<float> depths; ///< in front of the camera at the origin; size tags the same value
        std::vector<float> ages;
        std::vector<float> order;
    };
    const Case cases[] = {
        {"by distance", 1, {1, 5, 3}, {}, {5, 3, 1}},
        {"level with and behind the camera last", 1, {-2, 4, 0, 2}, {}, {4, 2}},
        {"oldest on top", 2, {}, {10, 90, 50}, {10, 50, 90}},
        {"youngest on top", 3, {}, {10, 90, 50}, {90, 50, 10}},
        {"an unknown mode", 7, {}, {10, 90, 50}, {10, 90, 50}},
        {"one particle", 1, {3}, {}, {3}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<float>& tags = c.depths.empty() ? c.ages : c.depths;
        ParticleSystemParticles particles;
        FillParticles(particles, tags.size());
        for (size_t i = 0; i < tags.size(); ++i)
        {
            particles.size[i] = tags[i];
            if (!c.depths.empty())
                particles.position[i] = Vector3f{0.0f, 1.0f, -c.depths[i]};
            else
                particles.lifetime[i] = c.ages[i];
        }
        SortParticles(identity, identity, particles, c.mode);
        std::vector<float> order = SizesInOrder(particles);
        order.resize(c.order.size());
        EXPECT_EQ(order, c.order);
    }
}

TEST(ParticleSorting, ManyParticlesSortBackToFrontWithEveryAttributeMovedAlong)
{
    ParticleSystemParticles particles;
    const size_t count = 1000;
    FillParticles(particles, count);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> depth(0.5f, 500.0f);
    for (size_t i = 0; i < count; ++i)
    {
        const float d = depth(random);
        particles.position[i] = Vector3f{1.0f, 2.0f, -d};
        particles.size[i] = d;
        particles.lifetime[i] = d * 0.1f;
        particles.randomSeed[i] = uint32_t(i);
    }
    // The camera at (0, 0, 10): depths grow by 10.
    const Matrix4x4f worldToCamera = CameraAt(Vector3f{0.0f, 0.0f, 10.0f});
    Matrix4x4f cameraToWorld;
    ASSERT_TRUE(InvertMatrix4x4Affine(worldToCamera, cameraToWorld));
    SortParticles(worldToCamera, cameraToWorld, particles, 1);
    std::vector<bool> seen(count, false);
    for (size_t i = 0; i < count; ++i)
    {
        ASSERT_EQ(particles.size[i], -particles.position[i].z) << i;
        ASSERT_EQ(particles.lifetime[i], particles.size[i] * 0.1f) << i;
        if (i > 0)
        {
            ASSERT_GE(particles.size[i - 1], particles.size[i]) << i;
        }
        ASSERT_FALSE(seen[particles.randomSeed[i]]);
        seen[particles.randomSeed[i]] = true;
    }
}
