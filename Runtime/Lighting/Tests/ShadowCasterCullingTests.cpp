// Shadow caster culling: the culling volume of a light (the shadow range's planes facing away from it and the
// silhouette planes where their facing changes, never more than ten, always holding the view and the light),
// and the range jobs over the renderer lists: the planes, the light's layers, renderers that cast no shadow,
// the ranges a large list is split into, and the cone and range sphere of the local lights culled later.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <random>
#include <vector>

#include "Runtime/Camera/Renderers/BaseRenderer.h"
#include "Runtime/Camera/Rendering/Culling/CullResults.h"
#include "Runtime/Camera/Rendering/Culling/SceneNodeFilters.h"
#include "Runtime/Camera/Rendering/Culling/ShadowCullData.h"
#include "Runtime/Core/Jobs/JobRanges.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Lighting/Lights/Light.h"
#include "Runtime/Lighting/Shadows/ShadowCasterCulling.h"
#include "Runtime/Meshes/Geometry/Intersection.h"

namespace
{
/// A perspective view from the origin along -z: field of view 60, square, near 1, far 20.
struct View
{
    Matrix4x4f worldToClip;
    Matrix4x4f clipToWorld;
    Plane planes[6];
    Vector3f corners[8];

    View()
    {
        worldToClip.SetPerspective(60.0f, 1.0f, 1.0f, 20.0f);
        InvertMatrix4x4GaussJordan(worldToClip, clipToWorld);
        ExtractCullingPlanes(worldToClip, planes);
        ExtractFrustumCorners(clipToWorld, corners);
    }
    int32_t Cull(int32_t type, const Vector3f& light, Plane* out) const
    {
        return CalculateShadowCasterCullingPlanes(false, planes, clipToWorld, Vector3f{0, 0, 0}, type, light, out,
                                                  nullptr, 1.0f, 1.0f);
    }
};

bool SamePlane(const Plane& a, const Plane& b)
{
    return Magnitude(a.normal - b.normal) < 1e-4f && std::fabs(a.d - b.d) < 1e-3f;
}
int CountMatching(const Plane* planes, int32_t count, const Plane& plane)
{
    return int(std::count_if(planes, planes + count, [&](const Plane& p) { return SamePlane(p, plane); }));
}

TEST(ShadowCasterPlanes, TheVolumeKeepsThePlanesFacingAwayFromTheLightAndAddsSilhouettesWhereFacingChanges)
{
    const View view;
    const struct
    {
        const char* what;
        int32_t type;
        Vector3f light;
        /// Which frustum planes are kept, left right bottom top near far.
        bool kept[6];
        int32_t silhouettes;
    } cases[] = {
        {"a point light inside the view", kLightPoint, {0, 0, -5}, {1, 1, 1, 1, 1, 1}, 0},
        // Outside the left plane only: the edges of the left plane with bottom, top, near and far.
        {"a point light just outside the left plane", kLightPoint, {-4, 0, -5}, {0, 1, 1, 1, 1, 1}, 4},
        // Shining along the view: only the far plane opposes it; its four edges bound the volume's sides.
        {"a directional light along the view axis", kLightDirectional, {0, 0, -1}, {0, 0, 0, 0, 0, 1}, 4},
        // Coming from beyond the far plane: the sides and the near plane hold, the far edges open the volume.
        {"a directional light against the view axis", kLightDirectional, {0, 0, 1}, {1, 1, 1, 1, 1, 0}, 4},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Plane out[kMaxShadowCasterCullingPlanes];
        const int32_t count = view.Cull(c.type, c.light, out);
        int kept = 0;
        for (int i = 0; i < 6; ++i)
        {
            EXPECT_EQ(CountMatching(out, count, view.planes[i]), c.kept[i] ? 1 : 0) << "plane " << i;
            kept += c.kept[i] ? 1 : 0;
        }
        EXPECT_EQ(count, kept + c.silhouettes);
    }
}

// Whatever the light, the volume holds the whole view (every caster in it may throw a shadow) and a point or
// spot light itself, and it never has more than ten planes.
TEST(ShadowCasterPlanes, EveryPlaneHoldsTheViewAndTheLightAndThereAreAtMostTen)
{
    const View view;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-40.0f, 40.0f);
    int withSilhouettes = 0;
    for (int n = 0; n < 400; ++n)
    {
        const int32_t type = n % 2 == 0 ? kLightPoint : kLightDirectional;
        Vector3f light{coordinate(random), coordinate(random), coordinate(random)};
        if (type == kLightDirectional)
            light = Normalize(light);
        Plane out[kMaxShadowCasterCullingPlanes + 1];
        out[kMaxShadowCasterCullingPlanes] = Plane{{7, 7, 7}, 7};
        const int32_t count = view.Cull(type, light, out);
        ASSERT_LE(count, kMaxShadowCasterCullingPlanes);
        EXPECT_EQ(out[kMaxShadowCasterCullingPlanes].d, 7.0f) << "nothing is written past ten planes";
        int frustumPlanes = 0;
        for (int32_t i = 0; i < count; ++i)
        {
            frustumPlanes += [&] {
                for (const Plane& p : view.planes)
                    if (SamePlane(p, out[i]))
                        return 1;
                return 0;
            }();
            EXPECT_NEAR(Magnitude(out[i].normal), 1.0f, 1e-4f);
            for (const Vector3f& corner : view.corners)
                EXPECT_GE(out[i].GetDistanceToPoint(corner), -1e-3f * (1.0f + Magnitude(corner)))
                    << "light " << light.x << " " << light.y << " " << light.z << " plane " << i;
            if (type == kLightPoint)
            {
                EXPECT_GE(out[i].GetDistanceToPoint(light), -1e-3f * (1.0f + Magnitude(light)));
            }
        }
        withSilhouettes += count > frustumPlanes ? 1 : 0;
    }
    EXPECT_GT(withSilhouettes, 100) << "most lights outside the view need silhouette planes";
}

TEST(ShadowCasterPlanes, SkippedPlanesAreNeitherKeptNorStartSilhouettes)
{
    const View view;
    const struct
    {
        const char* what;
        Vector3f light;
        bool skip[6];
        int32_t count;
    } cases[] = {
        {"inside, the sides skipped: near and far", {0, 0, -5}, {1, 1, 1, 1, 0, 0}, 2},
        {"outside left, the sides skipped: near, far and their left edges", {-4, 0, -5}, {1, 1, 1, 1, 0, 0}, 4},
        // Right, bottom, top, near; the left plane's edges with bottom and top, and with the near plane.
        {"outside left, the far plane skipped", {-4, 0, -5}, {0, 0, 0, 0, 0, 1}, 7},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Plane out[kMaxShadowCasterCullingPlanes];
        const int32_t count = CalculateShadowCasterCullingPlanes(
            false, view.planes, view.clipToWorld, Vector3f{0, 0, 0}, kLightPoint, c.light, out, c.skip, 1.0f, 1.0f);
        EXPECT_EQ(count, c.count);
        for (int i = 0; i < 6; ++i)
            if (c.skip[i])
            {
                EXPECT_EQ(CountMatching(out, count, view.planes[i]), 0) << "plane " << i;
            }
    }
}

/// A renderer with a unit-less box of half-size 0.25 placed at a point.
class PlacedRenderer : public BaseRenderer
{
public:
    PlacedRenderer() : BaseRenderer(kRendererIntermediate) {}
    void Place(const Vector3f& centre)
    {
        m_WorldMatrix.SetTranslate(centre);
        m_LocalAABB = AABB{{0, 0, 0}, {0.25f, 0.25f, 0.25f}};
    }
};

/// A culling result with one shadowed light over one list of nodes along x (node i at x = i, layer 0).
class ShadowCasterJobs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateJobSystem();
        // An orthographic shadow range over x in [-0.5, 999.5], y and z in [-1, 1].
        cull = QUARN_NEW(ShadowCullData, kMemTempAlloc)();
        cull->cameraWorldToClip.SetOrtho(-0.5f, 999.5f, -1.0f, 1.0f, -1.0f, 1.0f);
        InvertMatrix4x4GaussJordan(cull->cameraWorldToClip, cull->shadowClipToWorld);
        ExtractCullingPlanes(cull->cameraWorldToClip, cull->shadowPlanes);
        cull->viewDirection = Vector3f{0, 0, -1};
        cull->distanceRatio = 1.0f;
        results.shadowCullData = cull;
        parameters.orthographic = true;
        parameters.useShadowCasterCulling = true;
        silent.SetCastShadows(0);
    }
    void TearDown() override
    {
        results.SyncJobs();
        DestroyJobSystem();
    }
    void MakeList(int count, float spacing)
    {
        nodes.assign(size_t(count), RendererNode{});
        bounds.assign(size_t(count), AABB{});
        renderers.clear();
        for (int i = 0; i < count; ++i)
        {
            const Vector3f centre{float(i) * spacing, 0, 0};
            PlacedRenderer& renderer = *renderers.emplace_back(std::make_unique<PlacedRenderer>());
            renderer.SetCastShadows(1);
            renderer.Place(centre);
            nodes[size_t(i)].renderer = &renderer;
            bounds[size_t(i)] = AABB{centre, {0.25f, 0.25f, 0.25f}};
        }
        parameters.lists[kCullDynamicNodes] = {bounds.data(), nodes.data(), size_t(count)};
        results.parameters = parameters;
    }
    void AddLight(int32_t type, const Vector3f& position, const Vector3f& forward, uint32_t cullingMask = ~0u)
    {
        auto& data = lights.emplace_back(std::make_unique<SharedLightData>());
        data->m_Type = type;
        data->m_Range = 3.0f;
        Matrix4x4f localToWorld;
        const Vector3f up = std::fabs(forward.y) > 0.9f ? Vector3f{1, 0, 0} : Vector3f{0, 1, 0};
        const Vector3f x = Normalize(Cross(up, forward));
        localToWorld.SetAxesAndPosition(position, x, Cross(forward, x), forward);
        data->SetTransformMatrices(localToWorld);
        data->Precalc();
        ActiveLight record;
        record.lightData = data.get();
        record.type = type;
        record.cullingMask = cullingMask;
        results.activeLights.lights.push_back(record);
        auto* shadowed = QUARN_NEW(ShadowedLight, kMemTempAlloc)();
        shadowed->activeLightIndex = int32_t(results.activeLights.lights.size() - 1);
        results.shadowedLights.push_back(shadowed);
    }
    std::vector<int32_t> Visible(size_t light)
    {
        ShadowedLight& shadowed = *results.shadowedLights[light];
        SyncJobFence(shadowed.cullingFence);
        const auto& list = shadowed.output.visible[kCullDynamicNodes];
        return {list.indices.begin(), list.indices.begin() + list.count};
    }

    std::vector<std::unique_ptr<PlacedRenderer>> renderers;
    PlacedRenderer silent;
    std::vector<RendererNode> nodes;
    std::vector<AABB> bounds;
    std::vector<std::unique_ptr<SharedLightData>> lights;
    SceneCullingParameters parameters;
    CullResults results;
    ShadowCullData* cull = nullptr;
};

std::mutex g_RangeMutex;
std::vector<int> g_RangeSizes;
int RecordRange(const RendererNode*, const AABB*, int32_t* visible, int count, void*)
{
    std::lock_guard<std::mutex> lock(g_RangeMutex);
    g_RangeSizes.push_back(count);
    // Drops the range's first node: the compaction must close the gap.
    std::copy(visible + 1, visible + count, visible);
    return count - 1;
}

TEST_F(ShadowCasterJobs, TenThousandNodesCullInThreeRangesAndCompactInOrder)
{
    MakeList(10000, 0.09f);
    results.parameters.customCull = &RecordRange;
    parameters.customCull = &RecordRange;
    AddLight(kLightDirectional, {0, 50, 0}, {0, -1, 0});
    g_RangeSizes.clear();
    CullShadowCasters(1, parameters, results);
    const std::vector<int32_t> visible = Visible(0);

    JobRange ranges[kMaxJobRanges];
    ASSERT_EQ(CalculateJobRanges(ranges, 10000, kShadowCasterNodesPerJob), 3) << "three jobs are allowed";
    std::vector<int> sizes = g_RangeSizes;
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<int>{3332, 3334, 3334}));
    std::vector<int32_t> expected;
    for (int i = 0; i < 10000; ++i)
        if (i != 0 && i != 3334 && i != 6668)
            expected.push_back(i);
    EXPECT_EQ(visible, expected);
}

TEST_F(ShadowCasterJobs, CastersMustReachTheVolumeBeOnTheLightsLayersAndCastShadows)
{
    MakeList(1200, 1.0f);
    nodes[3].layer = 5;
    nodes[4].renderer = &silent;
    nodes[5].disabled = 1;
    AddLight(kLightDirectional, {0, 50, 0}, {0, -1, 0}, ~(1u << 5));
    CullShadowCasters(1, parameters, results);
    std::vector<int32_t> expected{0, 1, 2};
    for (int i = 6; i < 1000; ++i)
        expected.push_back(i);
    EXPECT_EQ(Visible(0), expected) << "past x = 999.5 the nodes leave the shadow range";
    EXPECT_EQ(results.shadowedLights[0]->lightDirection, (Vector3f{0, 1, 0}));

    SceneCullingParameters unwanted = parameters;
    unwanted.useShadowCasterCulling = false;
    results.shadowedLights[0]->output.visible[kCullDynamicNodes].count = 0;
    CullShadowCasters(1, unwanted, results);
    EXPECT_TRUE(Visible(0).empty()) << "a cull that wants no casters culls none";
}

TEST_F(ShadowCasterJobs, AddedSpotAndPointLightsKeepTheCastersInTheirConeOrRange)
{
    MakeList(40, 1.0f);
    // The point light at x = 10 reaches 3 around it; the spot light at x = 30 looks along +x, range 3.
    AddLight(kLightPoint, {10, 0.5f, 0}, {0, 0, 1});
    AddLight(kLightSpot, {30, 0, 0}, {1, 0, 0});
    CullShadowCastersForAddedLights(0, 2, true, results);
    EXPECT_EQ(Visible(0), (std::vector<int32_t>{7, 8, 9, 10, 11, 12, 13}));
    EXPECT_EQ(Visible(1), (std::vector<int32_t>{30, 31, 32, 33})) << "ahead of the light, within its range";
}
} // namespace
