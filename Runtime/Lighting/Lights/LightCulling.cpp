/*
 * Finds the lights that matter to one camera and fills the cull results with a record for each.
 * Lights are gathered from the global list, directional ones apart from spot and point ones, whose
 * bounding spheres are tested against the camera's planes in parallel ranges and then packed in a
 * fixed order. Records are appended by group, directional, in view, then outside but fading, and
 * the group counts depend on that order. Shadow casters are culled in two rounds, first for the
 * directional lights while the range jobs run, later for the local lights, whose visibility must
 * be known first.
 */
#include "Runtime/Lighting/Lights/LightCulling.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/Camera/Rendering/Culling/CullResults.h"
#include "Runtime/Camera/Rendering/Culling/ShadowCullData.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Jobs/JobRanges.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Lighting/Lights/Light.h"
#include "Runtime/Lighting/Lights/LightSelection.h"
#include "Runtime/Lighting/Shadows/ShadowCasterCulling.h"
#include "Runtime/Meshes/Geometry/Intersection.h"
#include "Runtime/Player/Settings/QualitySettings.h"

namespace
{
constexpr float kInfinity = std::numeric_limits<float>::infinity();

/// The gathered spot and point lights and what their culling jobs find. Each range writes only its own part
/// of the per-light arrays (its lights' rectangles and flags, and the slice of the index lists from its first
/// light on); the combining step packs the ranges' lists in range order.
struct LocalLightCulling
{
    const ShadowCullData* cullData = nullptr;
    const Plane* planes = nullptr;
    int32_t planeCount = 0;
    // Borrowed pointers, without a reference of their own. They rely on the lights keeping their
    // blocks for the length of CullLights; MakeRecord takes the lasting reference.
    dynamic_array<const SharedLightData*> lights{kMemTempAlloc};
    // Points into the active lights' sphere array, so it is set after the gathering, when that
    // array no longer grows. Entries match `lights` by index.
    const Vector4f* spheres = nullptr;
    // Indexed by light. An entry is written just for lights whose sphere reaches into the planes,
    // the others stay uninitialized.
    dynamic_array<Rectf> rects{kMemTempAlloc};
    dynamic_array<uint8_t> onScreen{kMemTempAlloc};
    // Holds light indices. While the jobs run there are gaps between the ranges' parts; after
    // combining, the first totalVisible entries are the list.
    dynamic_array<int32_t> visible{kMemTempAlloc};
    dynamic_array<int32_t> fading{kMemTempAlloc};
    // Runs parallel to `fading`, slot by slot, and is not indexed by light.
    dynamic_array<float> fades{kMemTempAlloc};
    JobRange ranges[kMaxJobRanges];
    int32_t rangeCount = 0;
    int32_t visibleCount[kMaxJobRanges] = {};
    int32_t fadingCount[kMaxJobRanges] = {};
    /// After combining: the packed list lengths.
    int32_t totalVisible = 0;
    int32_t totalFading = 0;
};

/// How far the point lies outside the plane it is farthest outside of; 0 inside all of them.
float FarthestDistanceOutsidePlanes(const Vector3f& p, const Plane* planes, int32_t count)
{
    // The planes face inward, so a point outside has a negative distance. Distances of 3, -2 and
    // -5 give 5; starting from 0 makes every inside point answer 0.
    float farthest = 0.0f;
    for (int32_t i = 0; i < count; ++i)
        farthest = std::max(farthest, -planes[i].GetDistanceToPoint(p));
    return farthest;
}

// Sorts each light of the range by how far its centre lies outside the planes. With radius 4, a
// distance of 3 is visible, 6 is fading with 1 - 2/4 = 0.5, and 8 or more is dropped. A radius of
// 0 passes neither test, so the division by the radius is never reached with zero.
void CullLocalLightRange(void* userData, uint32_t rangeIndex)
{
    auto& culling = *static_cast<LocalLightCulling*>(userData);
    const JobRange& range = culling.ranges[rangeIndex];
    const int32_t first = int32_t(range.startIndex);
    const int32_t end = first + int32_t(range.elementCount);
    int32_t visibleCount = 0;
    int32_t fadingCount = 0;
    for (int32_t i = first; i < end; ++i)
    {
        const Vector4f& sphere = culling.spheres[i];
        const float radius = sphere.w;
        culling.onScreen[size_t(i)] = 0;
        const float d = FarthestDistanceOutsidePlanes({sphere.x, sphere.y, sphere.z}, culling.planes,
                                                      culling.planeCount);
        if (d < radius)
        {
            // The range's results start at its first light's slot. A range cannot find more lights
            // than it has, so it stays within its own part and needs no lock.
            culling.visible[size_t(first + visibleCount++)] = i;
            culling.onScreen[size_t(i)] =
                CalculateLightScreenRect(*culling.cullData, *culling.lights[size_t(i)], culling.rects[size_t(i)]) ? 1 : 0;
        }
        else if (d < 2.0f * radius)
        {
            culling.fading[size_t(first + fadingCount)] = i;
            culling.fades[size_t(first + fadingCount)] = 1.0f - (d - radius) / radius;
            ++fadingCount;
        }
    }
    culling.visibleCount[rangeIndex] = visibleCount;
    culling.fadingCount[rangeIndex] = fadingCount;
}

// Packs in place, which works because the write position never passes the read position: each
// range found at most as many lights as it holds. If ranges start at 0 and 16 and find 5 and 3
// lights, entries 16 to 18 move to 5 to 7. Going by range order also makes the result independent
// of which job finished first.
void CombineLocalLightRanges(void* userData)
{
    auto& culling = *static_cast<LocalLightCulling*>(userData);
    int32_t visible = 0;
    int32_t fading = 0;
    for (int32_t r = 0; r < culling.rangeCount; ++r)
    {
        const int32_t first = int32_t(culling.ranges[r].startIndex);
        for (int32_t i = 0; i < culling.visibleCount[r]; ++i)
            culling.visible[size_t(visible++)] = culling.visible[size_t(first + i)];
        for (int32_t i = 0; i < culling.fadingCount[r]; ++i)
        {
            culling.fading[size_t(fading)] = culling.fading[size_t(first + i)];
            culling.fades[size_t(fading)] = culling.fades[size_t(first + i)];
            ++fading;
        }
    }
    culling.totalVisible = visible;
    culling.totalFading = fading;
}

// An area light counts as baked whatever its settings. For the others m_ActuallyLightmapped
// decides first, so a light set to baked or mixed is still treated as realtime while that flag is
// off.
int32_t GetBakeKind(const SharedLightData& light)
{
    if (light.m_Type == kLightArea)
        return kLightBakeBaked;
    if (!light.m_ActuallyLightmapped)
        return kLightBakeRealtime;
    return light.m_Lightmapping == kLightmappingMixed ? kLightBakeMixed : kLightBakeBaked;
}

/// A record with the light's own values and a new reference to its block.
ActiveLight MakeRecord(const SharedLightData& light)
{
    ActiveLight record;
    // The cast is there for the reference count; the light's values are not changed. Holding the
    // reference makes a later setter on the light copy the block, so the record keeps the values
    // it was culled with.
    auto* shared = const_cast<SharedLightData*>(&light);
    shared->AddRef();
    record.lightData = shared;
    record.lightReference = shared;
    record.bakeKind = GetBakeKind(light);
    record.cullingMask = light.m_CullingMask.m_Bits;
    record.hasCookie = light.m_HasCookie;
    record.renderMode = light.m_RenderMode;
    record.type = light.m_Type;
    record.luminance = GetLightLuminance(light);
    record.boostImportance = light.m_Shadows.m_Type != 0 ? 1 : 0;
    record.spotCotangent = light.m_SpotCotangent;
    record.worldToLocal = light.m_WorldToLocal;
    return record;
}

// The index refers to a position in the active light list, so the records must keep their places
// once this has been called.
ShadowedLight* AddShadowedLight(CullResults& results, int32_t activeIndex)
{
    auto* shadowed = QUARN_NEW(ShadowedLight, kMemTempAlloc)();
    shadowed->activeLightIndex = activeIndex;
    results.shadowedLights.push_back(shadowed);
    return shadowed;
}

/// The camera values the local records are measured with.
struct ViewDepth
{
    Vector3f forward;
    // The camera position's projection on the forward axis, kept so that Depth needs one dot
    // product per point.
    float originDepth = 0.0f;
    float nearClip = 0.0f;
    float farClip = 0.0f;
    bool shadowsPossible = false;
    float Depth(const Vector3f& p) const { return Dot(forward, p) - originDepth; }
};

// Measures one local light against the near plane, the far plane and the shadow distance, then
// appends its record. The caller decides whether it is lit, its rectangle and its fade; this can
// still take the lighting and the shadow away.
void AddLocalRecord(CullResults& results, const LocalLightCulling& culling, const ViewDepth& view, int32_t index,
                    bool lit, const Rectf& rect, bool outsideView, float fade)
{
    const SharedLightData& light = *culling.lights[size_t(index)];
    const Vector4f& sphere = culling.spheres[index];
    const Vector3f centre{sphere.x, sphere.y, sphere.z};
    const float r = sphere.w;
    ActiveLight record = MakeRecord(light);
    record.isLit = lit;
    record.screenRect = rect;
    record.isOutsideView = outsideView;
    record.fade = fade;
    record.index = index;
    record.position = centre;
    record.range = light.m_Range;
    const float z = view.Depth(centre);
    // A lower bound on the depth of anything the light reaches. The spot branch replaces it with a
    // tighter one.
    float nearestDepth = z - r;
    if (light.m_Type == kLightPoint)
    {
        record.bounds = AABB{centre, {r, r, r}};
        // The factors of 1.001 and 0.999 widen the tests slightly, so a light that just touches a
        // clip plane counts as crossing it.
        record.crossesNearPlane = view.nearClip * 1.001f >= z - 1.27f * r;
        record.crossesFarPlane = view.farClip * 0.999f <= z + 1.27f * r;
    }
    else
    {
        Vector3f corners[5];
        // Point 0 is the apex and points 1 to 4 are the corners of the base. The box and the depth
        // range both come from these five.
        GetSpotPyramidPoints(light.m_LocalToWorld, light.m_Range, light.m_SpotCotangent, corners);
        Vector3f lo = corners[0], hi = corners[0];
        float zMin = view.Depth(corners[0]), zMax = zMin;
        for (int i = 1; i < 5; ++i)
        {
            lo = {std::min(lo.x, corners[i].x), std::min(lo.y, corners[i].y), std::min(lo.z, corners[i].z)};
            hi = {std::max(hi.x, corners[i].x), std::max(hi.y, corners[i].y), std::max(hi.z, corners[i].z)};
            const float depth = view.Depth(corners[i]);
            zMin = std::min(zMin, depth);
            zMax = std::max(zMax, depth);
        }
        record.bounds = AABB{(lo + hi) * 0.5f, (hi - lo) * 0.5f};
        record.crossesNearPlane = view.nearClip * 1.001f >= zMin;
        record.crossesFarPlane = view.farClip * 0.999f <= zMax;
        // The pyramid and the sphere both enclose the cone, so the larger of their nearest depths
        // is still valid. For a 30 degree spot of range 10 at depth 20 that points away, the
        // sphere gives 9.65 and the pyramid 20.
        nearestDepth = std::max(zMin, z - r);
        if (view.farClip < nearestDepth)
        {
            // A spot wholly behind the far plane loses its lighting and its rectangle, but its
            // record is still added below.
            record.isLit = false;
            record.screenRect = Rectf{};
        }
    }
    const ShadowCullData& cull = *culling.cullData;
    record.isShadowed = false;
    if (nearestDepth < cull.shadowDistance)
    {
        record.isShadowed = view.shadowsPossible;
        if (record.isShadowed && cull.sphereValid)
        {
            // The cheap sphere test goes first: centres 30 apart with radii 10 and 15 cannot
            // touch, since 30 exceeds 25. The six planes and the box test then decide for the
            // rest.
            if (Magnitude(centre - cull.sphereCentre) > r + cull.sphereRadius)
                record.isShadowed = false;
            else if (!IntersectAABBPlanes(record.bounds, cull.shadowPlanes, 6) || !cull.IntersectsAABB(record.bounds))
                record.isShadowed = false;
        }
    }
    // A mixed light's lighting is baked: only its shadows would matter here.
    if (record.bakeKind == kLightBakeMixed && !record.isShadowed)
    {
        record.isLit = false;
        record.screenRect = Rectf{};
    }
    // Appended even when it ended up unlit, because the caller counts one record per call and the
    // group counts must match the list.
    results.activeLights.lights.push_back(record);
}
} // namespace

// Builds the light's volume as flat faces, clips them near the camera, projects them and takes the
// bounds as a 0 to 1 rectangle. An answer of false comes with an empty rectangle and means nothing
// was left to project.
bool CalculateLightScreenRect(const ShadowCullData& data, const SharedLightData& light, Rectf& out)
{
    // Sized for the cube, six faces of four corners. The spot pyramid needs 16: four for the base
    // and three for each of four sides.
    Vector3f vertices[24];
    int counts[6];
    int faceCount = 0;
    const float range = light.m_Range;
    if (light.m_Type == kLightSpot)
    {
        Vector3f pyramid[5];
        GetSpotPyramidPoints(light.m_LocalToWorld, range, light.m_SpotCotangent, pyramid);
        int n = 0;
        for (int i = 1; i <= 4; ++i)
            vertices[n++] = pyramid[i];
        counts[faceCount++] = 4;
        for (int i = 1; i <= 4; ++i)
        {
            // Each side joins the apex to two neighbouring base corners; after corner 4 it wraps
            // round to corner 1 to close the pyramid.
            vertices[n++] = pyramid[0];
            vertices[n++] = pyramid[i];
            vertices[n++] = pyramid[i == 4 ? 1 : i + 1];
            counts[faceCount++] = 3;
        }
    }
    else
    {
        // The world-axis cube around the light, one quad per face.
        const Vector3f c = light.GetWorldPosition();
        const float s = range;
        const Vector3f p[8] = {{c.x - s, c.y - s, c.z - s}, {c.x + s, c.y - s, c.z - s}, {c.x + s, c.y + s, c.z - s},
                               {c.x - s, c.y + s, c.z - s}, {c.x - s, c.y - s, c.z + s}, {c.x + s, c.y - s, c.z + s},
                               {c.x + s, c.y + s, c.z + s}, {c.x - s, c.y + s, c.z + s}};
        static constexpr int kFaces[6][4] = {{0, 1, 2, 3}, {4, 7, 6, 5}, {0, 4, 5, 1},
                                             {3, 2, 6, 7}, {0, 3, 7, 4}, {1, 5, 6, 2}};
        int n = 0;
        for (const auto& face : kFaces)
        {
            for (int corner : face)
                vertices[n++] = p[corner];
            counts[faceCount++] = 4;
        }
    }
    const Vector3f forward = data.viewDirection;
    // Without a camera the near distance is 0 and the plane starts from the view position.
    const float nearClip = data.camera != nullptr ? data.camera->GetNear() : 0.0f;
    const Vector3f nearPoint = data.position + forward * nearClip;
    // Moves the clip plane slightly forward, by an amount that grows with the range and the
    // coordinates so that float rounding does not swallow it: range 10 with the near plane at 1000
    // gives 0.101. Points at or behind the eye must be cut away before the perspective divide.
    const float push = 1e-4f * (range + std::fabs(Dot(forward, nearPoint)));
    const Plane clip{forward, -Dot(forward, nearPoint) - push};
    // The box starts inverted, so if every face is clipped away it stays that way and both
    // comparisons below fail.
    MinMaxAABB box{{kInfinity, kInfinity, kInfinity}, {-kInfinity, -kInfinity, -kInfinity}};
    CalculateClippedProjectedBounds(vertices, counts, faceCount, clip, data.cameraWorldToClip, box);
    // Extent along one axis is enough here. CullLights applies the stricter limit on both width
    // and height.
    const bool covers = box.m_Min.y < box.m_Max.y || box.m_Min.x < box.m_Max.x;
    if (!covers)
    {
        out = Rectf{};
        return false;
    }
    // Maps clip coordinates from -1..1 to 0..1: bounds of -0.5 and 0.5 give an x of 0.25 and a
    // width of 0.5.
    out.x = (box.m_Min.x + 1.0f) * 0.5f;
    out.y = (box.m_Min.y + 1.0f) * 0.5f;
    out.width = (box.m_Max.x - box.m_Min.x) * 0.5f;
    out.height = (box.m_Max.y - box.m_Min.y) * 0.5f;
    return true;
}

// Needs the shadow cull data to be in `results` already; without it, or without lights, the active
// list is left empty and no casters are culled.
void CullLights(const SceneCullingParameters& parameters, CullResults& results)
{
    ActiveLights& active = results.activeLights;
    // Released before the early return, so records of an earlier cull do not survive when there is
    // nothing to do now.
    active.Release();
    const int lightCount = LightList::Count();
    if (lightCount == 0 || results.shadowCullData == nullptr)
        return;
    const ShadowCullData& cull = *results.shadowCullData;

    // Gather the lights this camera sees: directional ones apart, local ones with their bounding spheres.
    dynamic_array<const SharedLightData*> directional(kMemTempAlloc);
    directional.reserve(size_t(lightCount));
    LocalLightCulling culling;
    culling.cullData = &cull;
    culling.planes = parameters.planes;
    culling.planeCount = parameters.planeCount;
    culling.lights.reserve(size_t(lightCount));
    active.lightSpheres.reserve(size_t(lightCount));
    LightList::ForEach([&](Light& light) {
        const SharedLightData& data = light.GetLightData();
        if (!IsLightVisibleForCamera(data, parameters.cullingMask))
            return;
        switch (data.m_Type)
        {
        case kLightDirectional:
            directional.push_back(&data);
            break;
        case kLightSpot:
        case kLightPoint: {
            const Vector3f p = data.GetWorldPosition();
            // The spot's sphere is centred on its apex and has to reach the rim of the cone's
            // base, which is farther away than the range: range 10 at 30 degrees gives about
            // 10.35.
            const float radius = data.m_Type == kLightPoint ? data.m_Range : data.m_Range * data.m_SpotInverseCosine;
            culling.lights.push_back(&data);
            active.lightSpheres.push_back(Vector4f{p.x, p.y, p.z, radius});
            break;
        }
        default:
            ErrorStringObject("Unsupported light type", light.GetInstanceID());
            break;
        }
    });
    const size_t localCount = culling.lights.size();
    active.lights.reserve(directional.size() + localCount);
    results.shadowedLights.reserve(results.shadowedLights.size() + directional.size() + localCount);

    // The main directional light first, then the others in list order.
    const int mainIndex = FindMainLightIndex(directional.data(), directional.size());
    // A negative index means there is no main light. The loop below then skips nobody and adds
    // every directional light in list order.
    active.hasMainLight = mainIndex >= 0;
    auto addDirectional = [&](const SharedLightData& light) {
        ActiveLight record = MakeRecord(light);
        // Set for every directional light, with or without shadows. The shadow type is tested
        // separately before a shadowed light is created.
        record.isShadowed = true;
        record.isLit = true;
        // Infinite extents, since a directional light has no position that could limit it.
        record.bounds = AABB{{0, 0, 0}, {kInfinity, kInfinity, kInfinity}};
        record.screenRect = Rectf{0.0f, 0.0f, 1.0f, 1.0f};
        active.lights.push_back(record);
        if (light.m_Shadows.m_Type != 0)
            active.hasShadowedDirectionalLight = true;
    };
    if (mainIndex >= 0)
        addDirectional(*directional[size_t(mainIndex)]);
    for (size_t i = 0; i < directional.size(); ++i)
        if (int(i) != mainIndex)
            addDirectional(*directional[i]);
    active.directionalCount = active.lights.size();
    // Directional lights enter the shadowed list before any local one, so their casters can be
    // culled while the local lights are still being tested.
    for (size_t i = 0; i < active.directionalCount; ++i)
    {
        ActiveLight& record = active.lights[i];
        if (record.isLit && record.isShadowed && record.lightData->m_Shadows.m_Type != 0)
            record.shadowedLight = AddShadowedLight(results, int32_t(i));
    }

    // The local lights against the camera's planes, in ranges of at least 16 lights.
    culling.spheres = active.lightSpheres.data();
    // A job clears every light's on-screen flag and fills the rectangles of those in view.
    culling.rects.resize_uninitialized(localCount);
    culling.onScreen.resize_uninitialized(localCount);
    culling.visible.resize_uninitialized(localCount);
    // The fading list takes the in-frustum lights whose rectangle came out empty too.
    culling.fading.resize_uninitialized(localCount);
    culling.fades.resize_uninitialized(localCount);
    bool casterCullingStarted = false;
    if (localCount > 0)
    {
        culling.rangeCount = CalculateJobRanges(culling.ranges, int32_t(localCount), kLightCullingLightsPerJob);
        if (GetJobQueue() != nullptr)
        {
            JobFence fence;
            // The ranges wait for the results' dependency fence, and the combining step runs once
            // all of them are done.
            ScheduleJobForEachDepends(fence, &CullLocalLightRange, &culling, uint32_t(culling.rangeCount),
                                      results.dependencyFence, &CombineLocalLightRanges);
            // The directional lights' casters are culled while the local lights are.
            CullShadowCasters(int32_t(results.shadowedLights.size()), parameters, results);
            casterCullingStarted = true;
            // The jobs write into `culling`, a local of this function, and the totals used below
            // are set by the combining step, so nothing may go on before this wait.
            SyncJobFence(fence);
        }
        else
        {
            // Without a job queue the same functions run in turn on this thread and leave the same
            // packed lists.
            for (int32_t r = 0; r < culling.rangeCount; ++r)
                CullLocalLightRange(&culling, uint32_t(r));
            CombineLocalLightRanges(&culling);
        }
    }

    // Covers the cases without local lights or without a job queue, so the directional casters are
    // culled exactly once on each path.
    if (!casterCullingStarted)
        CullShadowCasters(int32_t(results.shadowedLights.size()), parameters, results);

    // The local records: in view by type, then those fading in by type.
    ViewDepth view;
    view.forward = cull.viewDirection;
    view.originDepth = Dot(cull.viewDirection, cull.position);
    view.nearClip = cull.camera != nullptr ? cull.camera->GetNear() : 0.0f;
    // Without a camera the far distance is infinite, so no light with finite values crosses the
    // far plane or lies beyond it.
    view.farClip = cull.camera != nullptr ? cull.camera->GetFar() : kInfinity;
    view.shadowsPossible = cull.shadowDistance > view.nearClip;
    int32_t fadingCount = culling.totalFading;
    size_t inView[2] = {};
    const int32_t passTypes[2] = {kLightSpot, kLightPoint};
    for (int pass = 0; pass < 2; ++pass)
        for (int32_t v = 0; v < culling.totalVisible; ++v)
        {
            const int32_t index = culling.visible[size_t(v)];
            if (culling.lights[size_t(index)]->m_Type != passTypes[pass])
                continue;
            const Rectf& rect = culling.rects[size_t(index)];
            if (culling.onScreen[size_t(index)] == 0)
            {
                // Lights whose sphere touches the planes but whose volume projects to nothing join
                // the fading ones at full strength. There is always room, as a light is in just
                // one of the two packed lists: of 10 lights with 6 visible and 3 fading, 2 moved
                // over make 5.
                culling.fading[size_t(fadingCount)] = index;
                culling.fades[size_t(fadingCount)] = 1.0f;
                ++fadingCount;
            }
            else if (rect.width > 1e-5f && rect.height > 1e-5f)
            {
                // A light with a rectangle no more than 1e-5 wide or high gets no record in either
                // group.
                AddLocalRecord(results, culling, view, index, true, rect, false, 1.0f);
                ++inView[pass];
            }
        }
    size_t outside[2] = {};
    // Runs after both in-view passes are finished, because those passes are still adding to the
    // fading list.
    for (int pass = 0; pass < 2; ++pass)
        for (int32_t f = 0; f < fadingCount; ++f)
        {
            const int32_t index = culling.fading[size_t(f)];
            if (culling.lights[size_t(index)]->m_Type != passTypes[pass])
                continue;
            AddLocalRecord(results, culling, view, index, false, Rectf{}, true, culling.fades[size_t(f)]);
            ++outside[pass];
        }
    // The counts describe consecutive stretches of the list. With 1 directional light, 2 spots and
    // 3 points in view, the points are records 3 to 5 and the outside spots start at 6.
    active.spotCount = inView[0];
    active.pointCount = inView[1];
    active.outsideSpotCount = outside[0];
    active.outsidePointCount = outside[1];

    // Shadowed local lights, when the quality level draws shadows on a path that has them.
    const QualitySettings* quality = GetQualitySettingsPtr();
    // Without a settings object the default quality level's shadow value applies.
    const int32_t shadows = quality != nullptr ? quality->GetCurrent().shadows : QualitySetting{}.shadows;
    if (shadows != 0 && parameters.renderingPath != 0)
    {
        // Marks where the local lights begin in the shadowed list, so the second round leaves out
        // the directional ones already culled.
        const size_t first = results.shadowedLights.size();
        // Stops at the end of the in-view records; lights outside the view get no shadowed light.
        for (size_t i = active.directionalCount; i < active.GetInViewLocalEnd(); ++i)
        {
            ActiveLight& record = active.lights[i];
            if (record.isLit && record.isShadowed && record.lightData->m_Shadows.m_Type != 0)
                record.shadowedLight = AddShadowedLight(results, int32_t(i));
        }
        if (results.shadowedLights.size() > first)
            CullShadowCastersForAddedLights(int32_t(first), int32_t(results.shadowedLights.size()),
                                            parameters.renderingPath == 1, results);
    }
}
