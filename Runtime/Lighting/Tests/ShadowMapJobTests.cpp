// A shadowed light's shadow-map job on the GL device's caps: the casters the renderers add and the passes they
// draw with (a material without a shadow-caster pass adds none), the caster bounds a directional light fits to
// (only what reaches the view), the fitted split and its receiver matrices, the lights that make no job, and
// the split masks that keep each caster to the cascades it can reach.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Camera/Renderers/BaseRenderer.h"
#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/Camera/Rendering/Culling/CullResults.h"
#include "Runtime/Camera/Rendering/Culling/SceneNodeFilters.h"
#include "Runtime/Camera/Rendering/Culling/ShadowCullData.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Callbacks/EngineEventCallbacks.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Gfx/Core/Caps/GraphicsCaps.h"
#include "Runtime/Lighting/Lights/Light.h"
#include "Runtime/Lighting/Shadows/ShadowMapJob.h"
#include "Runtime/Lighting/Tests/ShadowTestScene.h"
#include "Runtime/Meshes/Geometry/Intersection.h"

namespace
{
int gVisibilityCalls = 0;
size_t gVisibleCasters = 0;
void CountVisibility(const SceneCullingOutput& output, const SceneCullingParameters&)
{
    ++gVisibilityCalls;
    gVisibleCasters = size_t(output.visible[kCullDynamicNodes].count);
}

Vector3f MapPoint(const Matrix4x4f& m, const Vector3f& p)
{
    return m.MultiplyPoint3(p);
}
/// The point through a projective matrix, divided by w.
Vector3f ProjectToMap(const Matrix4x4f& m, const Vector3f& p)
{
    const float* e = m.m_Data;
    const float w = e[3] * p.x + e[7] * p.y + e[11] * p.z + e[15];
    return m.MultiplyPoint3(p) / w;
}
} // namespace

TEST_F(ShadowTestScene, ADirectionalLightsJobCollectsTheCastersPassesAndFitsItsSplitToThoseInView)
{
    ASSERT_NO_FATAL_FAILURE(MakeScene());
    // A caster in view, one whose material has no shadow-caster pass, one far outside the view.
    AddCaster(AABB{{0, 1, 10}, {1, 1, 0.1f}}, m_Caster);
    AddCaster(AABB{{2, 1, 10}, {1, 1, 0.1f}}, m_Plain);
    AddCaster(AABB{{200, 1, 10}, {1, 1, 0.1f}}, m_Caster);
    ActiveLight& light = AddLight(kLightDirectional, {0, 20, 10}, Normalize(Vector3f{0, -1, 0.2f}));
    SeeAllCasters();
    gVisibilityCalls = 0;
    GetEngineEventCallbacks().visibilityDetermined.Register(&CountVisibility);
    ShadowMapJobHeader* header = PrepareShadowMapJob(m_Results, light, Receivers());
    GetEngineEventCallbacks().visibilityDetermined.Unregister(&CountVisibility);
    ASSERT_NE(header, nullptr);
    SyncJobFence(header->fence);
    EXPECT_EQ(gVisibilityCalls, 1) << "the renderers learn once that they cast";
    EXPECT_EQ(gVisibleCasters, 3u);

    ASSERT_EQ(header->casters.nodes.size(), 3u);
    ASSERT_EQ(header->casterGroups.size(), 2u) << "the plain material draws no shadow";
    EXPECT_EQ(header->casterGroups[0].casterIndex, 0);
    EXPECT_EQ(header->casterGroups[1].casterIndex, 2);
    EXPECT_EQ(header->casterPasses.size(), 2u);
    EXPECT_EQ(header->casterPasses[0].material, m_Caster);
    // The casters in view span the fit (whether or not they draw), the one outside does not.
    EXPECT_EQ(header->casterBounds.m_Min, (Vector3f{-1, 0, 9.9f}));
    EXPECT_EQ(header->casterBounds.m_Max, (Vector3f{3, 2, 10.1f}));

    // Very high on the 64-pixel target: 64 x 3.8 = 243 gives 256; a native shadow map where the device has one.
    EXPECT_EQ(header->width, 256);
    EXPECT_EQ(header->height, 256);
    EXPECT_FALSE(header->cube);
    EXPECT_EQ(header->format, GetGraphicsCaps().hasNativeShadowMaps ? 3 : 1);
    EXPECT_EQ(header->splitCount, 1);
    ASSERT_TRUE(header->splits[0].enabled);
    EXPECT_EQ(header->lightType, kLightDirectional);
    // The stable fit's sphere holds the view's shadow range, and the caster spans many texels of the map.
    EXPECT_GT(header->splits[0].sphereRadius, 1.0f);
    EXPECT_LE(header->splits[0].sphereRadius, header->cullData.shadowDistance);
    EXPECT_GT(2.0f / header->splits[0].texelWidth, 10.0f);

    // The receivers' matrix takes the caster and the receiver under it into the map, the caster nearer the
    // light; the unused slots repeat it.
    const Vector3f caster = MapPoint(header->receiverMatrices[0], {0, 1, 10});
    const Vector3f floor = MapPoint(header->receiverMatrices[0], {0, -1, 10});
    for (float c : {caster.x, caster.y, caster.z, floor.x, floor.y, floor.z})
    {
        EXPECT_GT(c, 0.0f);
        EXPECT_LT(c, 1.0f);
    }
    EXPECT_LT(caster.z, floor.z);
    for (int s = 1; s < 4; ++s)
        EXPECT_TRUE(CompareApproximately(header->receiverMatrices[s], header->receiverMatrices[0], 1e-6f)) << s;
    header->Release();
}

TEST_F(ShadowTestScene, ALightWithoutCastersOrReceiversOrAUsableFormatMakesNoJob)
{
    ASSERT_NO_FATAL_FAILURE(MakeScene());
    AddCaster(AABB{{0, 1, 10}, {1, 1, 0.1f}}, m_Caster);
    ActiveLight& sun = AddLight(kLightDirectional, {0, 20, 10}, {0, -1, 0});
    ActiveLight& lamp = AddLight(kLightPoint, {0, 3, 10}, {0, -1, 0});
    const struct
    {
        const char* what;
        ActiveLight* light;
        bool casters;
        MinMaxAABB receivers;
        bool cubeMaps;
    } cases[] = {
        {"no receivers", &sun, true, EmptyShadowBounds(), true},
        {"receivers without a minimum", &sun, true, {{INFINITY, INFINITY, INFINITY}, {1, 1, 1}}, true},
        {"no casters", &sun, false, Receivers(), true},
        {"a point light on a device without cube targets", &lamp, true, Receivers(), false},
    };
    GraphicsCaps& caps = GetGraphicsCaps();
    const bool cubeTargets = caps.hasRenderToCubemap;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        caps.hasRenderToCubemap = c.cubeMaps;
        if (c.casters)
            SeeAllCasters();
        else
            SeeNoCasters();
        EXPECT_EQ(PrepareShadowMapJob(m_Results, *c.light, c.receivers), nullptr);
    }
    caps.hasRenderToCubemap = cubeTargets;
}

TEST_F(ShadowTestScene, ASpotLightsJobHoldsItsConeAndEveryCaster)
{
    ASSERT_NO_FATAL_FAILURE(MakeScene());
    AddCaster(AABB{{0, 1, 10}, {1, 1, 0.1f}}, m_Caster);
    AddCaster(AABB{{200, 1, 10}, {1, 1, 0.1f}}, m_Caster);
    ActiveLight& spot = AddLight(kLightSpot, {0, 4, 10}, {0, -1, 0});
    SeeAllCasters();
    ShadowMapJobHeader* header = PrepareShadowMapJob(m_Results, spot, Receivers());
    ASSERT_NE(header, nullptr);
    SyncJobFence(header->fence);
    EXPECT_EQ(header->casterGroups.size(), 2u);
    EXPECT_TRUE(IsEmptyShadowBounds(header->casterBounds)) << "only a directional light fits to its casters";
    // The cone's axis lands in the middle of the map, the caster nearer than the floor.
    const Vector3f c = ProjectToMap(header->receiverMatrices[0], {0, 1, 10});
    const Vector3f f = ProjectToMap(header->receiverMatrices[0], {0, -1, 10});
    EXPECT_NEAR(c.x, 0.5f, 1e-5f);
    EXPECT_NEAR(c.y, 0.5f, 1e-5f);
    EXPECT_LT(c.z, f.z);
    header->Release();
}

TEST_F(ShadowTestScene, AHeaderKeptFromAnotherLightsJobHoldsWhatANewOneWould)
{
    ASSERT_NO_FATAL_FAILURE(MakeScene());
    AddCaster(AABB{{0, 1, 10}, {1, 1, 0.1f}}, m_Caster);
    AddCaster(AABB{{2, 1, 12}, {1, 1, 0.1f}}, m_Caster);
    ActiveLight& sun = AddLight(kLightDirectional, {0, 10, 0}, Normalize(Vector3f{1, -1, 2}));
    ActiveLight& point = AddLight(kLightPoint, {0, 4, 10}, {0, 0, 1});
    SeeAllCasters();
    struct Made
    {
        const ShadowMapJobHeader* header = nullptr;
        bool cube = false;
        int32_t format = 0, width = 0, height = 0, splitCount = 0;
        size_t groups = 0, passes = 0, materials = 0;
        MinMaxAABB casterBounds;
        Matrix4x4f receivers;
    };
    const auto make = [&](const ActiveLight& light)
    {
        ShadowMapJobHeader* h = PrepareShadowMapJob(m_Results, light, Receivers());
        Made made;
        if (h == nullptr)
            return made;
        SyncJobFence(h->fence);
        made = Made{h,
                    h->cube,
                    h->format,
                    h->width,
                    h->height,
                    h->splitCount,
                    h->casterGroups.size(),
                    h->casterPasses.size(),
                    h->casterMaterials.size(),
                    h->casterBounds,
                    h->receiverMatrices[0]};
        h->Release();
        return made;
    };
    FreeKeptShadowMapJobHeaders();
    const Made fresh = make(sun);
    ASSERT_NE(fresh.header, nullptr);
    const Made cube = make(point);
    ASSERT_NE(cube.header, nullptr);
    EXPECT_EQ(cube.header, fresh.header) << "the sun's header, kept";
    EXPECT_TRUE(cube.cube);
    const Made again = make(sun);
    EXPECT_EQ(again.header, fresh.header);
    EXPECT_FALSE(again.cube) << "nothing of the point light's job stays";
    EXPECT_EQ(again.format, fresh.format);
    EXPECT_EQ(again.width, fresh.width);
    EXPECT_EQ(again.height, fresh.height);
    EXPECT_EQ(again.splitCount, fresh.splitCount);
    EXPECT_EQ(again.groups, 2u);
    EXPECT_EQ(again.passes, fresh.passes);
    EXPECT_EQ(again.materials, fresh.materials);
    const auto corners = [](const MinMaxAABB& b)
    { return std::vector<float>{b.m_Min.x, b.m_Min.y, b.m_Min.z, b.m_Max.x, b.m_Max.y, b.m_Max.z}; };
    EXPECT_EQ(corners(again.casterBounds), corners(fresh.casterBounds)) << "the sun's casters' bounds only";
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(again.receivers.m_Data[i], fresh.receivers.m_Data[i]) << i;
}

TEST(ShadowCasterSplitMasks, EachCasterKeepsTheSplitsItsBoundsCanReach)
{
    // A view from the origin along -z, near 1 and far 20, a sun straight down; split 0 covers 1..5, split 1
    // 5..20, their spheres centred on the axis at 3 and 12.
    ShadowCullData cull;
    cull.cameraWorldToClip.SetPerspective(60.0f, 1.0f, 1.0f, 20.0f);
    cull.shadowWorldToClip = cull.cameraWorldToClip;
    InvertMatrix4x4GaussJordan(cull.cameraWorldToClip, cull.shadowClipToWorld);
    ExtractCullingPlanes(cull.cameraWorldToClip, cull.shadowPlanes);
    cull.viewDirection = Vector3f{0, 0, -1};
    cull.projectionNear = 1.0f;
    cull.projectionFar = 20.0f;
    ShadowSplit splits[2];
    for (ShadowSplit& split : splits)
        split.enabled = true;
    splits[0].splitNear = 1.0f;
    splits[0].splitFar = 5.0f;
    splits[0].sphereCentre = Vector3f{0, 0, -3};
    splits[0].sphereRadius = 2.5f;
    splits[1].splitNear = 5.0f;
    splits[1].splitFar = 20.0f;
    splits[1].sphereCentre = Vector3f{0, 0, -12};
    splits[1].sphereRadius = 8.0f;
    Matrix4x4f basis; // the light's x along x, its y along -z, looking down
    basis.SetAxes(Vector3f{1, 0, 0}, Vector3f{0, 0, -1}, Vector3f{0, -1, 0});
    const Vector3f down{0, -1, 0};

    const AABB boxes[] = {
        {{0, 0, -3}, {0.5f, 0.5f, 0.5f}},  // in the first split only
        {{0, 0, -12}, {0.5f, 0.5f, 0.5f}}, // in the second only
        {{0, 0, -5}, {1, 1, 1}},           // on the border: both
        {{0, 5, -3}, {0.5f, 0.5f, 0.5f}},  // above the first split: its shadow falls into it
    };
    const struct
    {
        const char* what;
        int32_t projection;
        int32_t splitCount;
        int32_t masks[4];
    } cases[] = {
        {"one close-fit split changes nothing", kShadowProjectionCloseFit, 1, {1, 1, 1, 1}},
        {"two close-fit splits, by their volumes", kShadowProjectionCloseFit, 2, {1, 2, 3, 1}},
        {"two stable-fit splits, by their spheres and volumes", kShadowProjectionStableFit, 2, {1, 2, 3, 1}},
        {"one stable-fit split, by its sphere", kShadowProjectionStableFit, 1, {1, 0, 1, 1}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ShadowCasterGroup groups[4];
        for (int g = 0; g < 4; ++g)
            groups[g].worldBounds = &boxes[g];
        ComputeCasterSplitMasks(groups, 4, splits, c.splitCount, basis, down, cull, c.projection);
        for (int g = 0; g < 4; ++g)
            EXPECT_EQ(groups[g].splitMask, c.masks[g]) << "caster " << g;
    }

    // A sphere that misses a caster clears its bit even where the volume keeps it.
    splits[1].sphereCentre = Vector3f{30, 0, -12};
    ShadowCasterGroup far;
    far.worldBounds = &boxes[1];
    ComputeCasterSplitMasks(&far, 1, splits, 2, basis, down, cull, kShadowProjectionStableFit);
    EXPECT_EQ(far.splitMask, 0);
}
