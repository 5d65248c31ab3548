/*
 * Finds, for each shadowed light, the renderers whose shadows can fall into the camera's shadow
 * range. Per light it builds a volume from the camera frustum extended towards the light, then
 * tests each renderer list against it in ranges, followed by layer, distance or light-shape
 * filters. Results land in the light's own output lists. With a job system the work is only
 * scheduled, so cullingFence must complete before the output is read, and the CullResults data the
 * jobs point to must stay in place until then.
 */
#include "Runtime/Lighting/Shadows/ShadowCasterCulling.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Camera/Rendering/Culling/CullResults.h"
#include "Runtime/Camera/Rendering/Culling/SceneNodeFilters.h"
#include "Runtime/Camera/Rendering/Culling/ShadowCasterFilters.h"
#include "Runtime/Camera/Rendering/Culling/ShadowCullData.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Jobs/CombinedJobFence.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Lighting/Culling/SceneNodeCulling.h"
#include "Runtime/Lighting/Lights/Light.h"

namespace
{
/// The frustum planes' directions in clip space: left, right, bottom, top, near, far.
constexpr float kClipDirections[6][3] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
/// The side planes in ring order: each shares an edge with the next, the last with the first.
constexpr int kSideRing[4] = {0, 2, 1, 3};
constexpr int kNearPlane = 4;
constexpr int kFarPlane = 5;

Vector3f ClipDirection(int plane)
{
    return {kClipDirections[plane][0], kClipDirections[plane][1], kClipDirections[plane][2]};
}

/// The clip-space point taken to world space with the perspective divide; a vanishing w gives the origin.
Vector3f ClipToWorld(const Matrix4x4f& m, const Vector3f& p)
{
    const float* e = m.m_Data;
    const float w = e[3] * p.x + e[7] * p.y + e[11] * p.z + e[15];
    if (std::fabs(w) <= 1e-7f)
        return {0, 0, 0};
    return Vector3f{e[0] * p.x + e[4] * p.y + e[8] * p.z + e[12], e[1] * p.x + e[5] * p.y + e[9] * p.z + e[13],
                    e[2] * p.x + e[6] * p.y + e[10] * p.z + e[14]} /
           w;
}

bool IsDirectional(int32_t lightType) { return lightType == kLightDirectional; }

/// Schedules (or, without a job system, runs) the caster culling of one shadowed light.
void CullLightCasters(CullResults& results, ShadowedLight& shadowed, bool addedLight)
{
    const ShadowCullData& cull = *results.shadowCullData;
    const ActiveLight& light = results.activeLights.lights[size_t(shadowed.activeLightIndex)];
    SetupLightCullingParameters(light, cull, shadowed);
    int32_t lists = 0;
    // The combined fence is opened with the number of jobs it will get, so empty lists are left
    // out here exactly as in the loop below.
    for (const CullingRendererList& list : shadowed.parameters.lists)
        lists += list.count != 0 ? 1 : 0;
    if (lists == 0)
        return;
    const bool inline_ = GetJobQueue() == nullptr;
    if (!inline_)
        CombinedFenceBegin(shadowed.cullingFence, lists);
    for (int n = 0; n < kCullListCount; ++n)
    {
        const CullingRendererList& list = shadowed.parameters.lists[n];
        if (list.count == 0)
            continue;
        SceneCullingOutput::VisibleList& visible = shadowed.output.visible[n];
        visible.indices.resize_uninitialized(list.count);
        // Freed by CompactShadowCasterRanges in both the inline and the scheduled path. Once
        // handed to the fence, the job may already be gone and must not be touched.
        auto* job = QUARN_NEW(ShadowCasterCullingJob, kMemTempJobAlloc)();
        job->light = &shadowed;
        job->activeLight = &light;
        job->cull = &cull;
        job->addedLight = addedLight;
        job->listIndex = n;
        job->visible = &visible;
        job->rangeCount = CalculateJobRanges(job->ranges, int32_t(std::min<size_t>(list.count, INT32_MAX)),
                                             kShadowCasterNodesPerJob);
        if (inline_)
        {
            for (int32_t range = 0; range < job->rangeCount; ++range)
                CullShadowCasterRange(job, uint32_t(range));
            CompactShadowCasterRanges(job);
            continue;
        }
        CombinedFenceAddForEach(shadowed.cullingFence, &CullShadowCasterRange, job, uint32_t(job->rangeCount),
                                JobFence{}, &CompactShadowCasterRanges, 0);
    }
    if (!inline_)
        CombinedFenceEnd(shadowed.cullingFence, 0);
}

/// What the caster filters read of the light and the camera's shadow values.
void FillCasterContext(const ActiveLight& light, const ShadowCullData& cull, ShadowCasterCullingContext& context)
{
    std::memcpy(context.layerCullDistances, cull.layerCullDistances, sizeof(context.layerCullDistances));
    context.layerCullSpherical = cull.layerCullSpherical ? 1 : 0;
    context.eyePosition = cull.position;
    context.planarNormal = -cull.viewDirection;
    // With planarNormal this makes a plane through the eye: view direction (0,0,1), eye at z 5 and
    // a point at z 8 give -8 + 5 = -3, the view depth negated.
    context.extraDistance = Dot(cull.viewDirection, cull.position);
    context.layerMask = light.cullingMask;
    // Skipping lightmapped casters is asked for by no culling of this system.
    context.skipLightmappedCasters = 0;
    const SharedLightData& data = *light.lightData;
    if (light.type == kLightPoint)
    {
        context.sphereCentre = data.GetWorldPosition();
        context.sphereRadius = data.m_Range;
    }
    else if (light.type == kLightSpot)
    {
        Matrix4x4f flip;
        // Light space is mirrored in z before the projection is applied, so lightMatrices[0] must
        // be complete before it is multiplied in below. The near distance of 1e-4 opens the
        // frustum almost at the light itself.
        flip.SetScale(Vector3f{1, 1, -1});
        MultiplyMatrices4x4(flip, data.m_WorldToLocal, context.lightMatrices[0]);
        context.lightMatrices[1].SetPerspectiveCotan(data.m_SpotCotangent, 1e-4f, data.m_Range);
        Matrix4x4f worldToLight;
        MultiplyMatrices4x4(context.lightMatrices[1], context.lightMatrices[0], worldToLight);
        ExtractCullingPlanes(worldToLight, context.planes);
    }
}
} // namespace

// Collects planes around the points whose shadow can enter the frustum. Planes the light leaves
// through are kept; planes it enters through are dropped, because casters may lie beyond them.
// Silhouette planes, through the edges where a kept plane meets a dropped one, close the gap. The
// count returned stays within kMaxShadowCasterCullingPlanes; planes beyond that are left out,
// which only lets more casters through.
int32_t CalculateShadowCasterCullingPlanes(bool orthographic, const Plane frustum[6], const Matrix4x4f& clipToWorld,
                                           const Vector3f& cameraPosition, int32_t lightType,
                                           const Vector3f& lightVector, Plane* out, const bool* skip,
                                           float nearFraction, float farFraction)
{
    const bool directional = IsDirectional(lightType);
    bool facing[6] = {};
    bool valid[6] = {};
    int32_t count = 0;
    auto skipped = [&](int plane) { return skip != nullptr && skip[plane]; };
    for (int i = 0; i < 6; ++i)
    {
        Plane plane = frustum[i];
        bool candidate = false;
        if (directional)
        {
            // Normals point inward. For light travelling along (0,-1,0) the bottom plane's normal
            // (0,1,0) gives -1 and the plane is kept; the top plane's (0,-1,0) gives 1 and it is
            // dropped.
            const float o = Dot(plane.normal, lightVector);
            facing[i] = o < 0.0f;
            valid[i] = true;
            candidate = facing[i];
        }
        else
        {
            const float o = plane.GetDistanceToPoint(lightVector);
            valid[i] = true;
            // A light within 0.01 of the plane counts as facing but not valid: the plane is kept,
            // yet no silhouette is built on its edges. At distance -0.005 the plane moves out by
            // 0.005, so the light lies on it.
            if (o > -0.01f)
            {
                facing[i] = true;
                valid[i] = o >= 0.01f;
                candidate = true;
                // The light itself must stay inside the volume.
                if (o < 0.0f)
                    plane.d -= o;
            }
        }
        if (candidate && !skipped(i) && count < kMaxShadowCasterCullingPlanes)
            out[count++] = plane;
    }
    auto addSilhouette = [&](int a, int b, int c) {
        if (count >= kMaxShadowCasterCullingPlanes)
            return;
        if (AddSilhouettePlane(orthographic, frustum, clipToWorld, cameraPosition, a, b, c, lightType, nearFraction,
                               farFraction, lightVector, out[count]))
            ++count;
    };
    for (int i = 0; i < 4; ++i)
    {
        const int a = kSideRing[i];
        const int b = kSideRing[(i + 1) % 4];
        if (facing[a] != facing[b] && valid[a] && valid[b] && !skipped(a))
            addSilhouette(a, b, kFarPlane);
    }
    // These are the edges of the near and far rectangles. The next side in the ring serves as the
    // axis because it lies across this side; the opposite side would not lead along the edge.
    for (const int end : {kNearPlane, kFarPlane})
    {
        if (skipped(end))
            continue;
        for (int i = 0; i < 4; ++i)
        {
            const int side = kSideRing[i];
            if (facing[side] != facing[end] && valid[side] && valid[end])
                addSilhouette(end, side, kSideRing[(i + 1) % 4]);
        }
    }
    return count;
}

bool AddSilhouettePlane(bool orthographic, const Plane frustum[6], const Matrix4x4f& clipToWorld,
                        const Vector3f& cameraPosition, int a, int b, int c, int32_t lightType, float nearFraction,
                        float farFraction, const Vector3f& lightVector, Plane& out)
{
    // The sum of two plane directions is the middle of their shared edge in clip space, and c
    // steps to its ends: left and bottom give (-1,-1,0), and with far the ends are (-1,-1,-1) and
    // (-1,-1,1).
    const Vector3f edgeClip = ClipDirection(a) + ClipDirection(b);
    const Vector3f clipEnds[2] = {edgeClip - ClipDirection(c), edgeClip + ClipDirection(c)};
    Vector3f ends[2];
    for (int e = 0; e < 2; ++e)
    {
        ends[e] = ClipToWorld(clipToWorld, clipEnds[e]);
        if (!orthographic)
        {
            // Corners slide along the ray from the camera: a far corner 100 away with farFraction
            // 0.4 ends up at 40. Orthographic edges run parallel and share no such origin, so
            // their corners stay.
            const float fraction = clipEnds[e].z < 0.0f ? nearFraction : farFraction;
            ends[e] = cameraPosition + (ends[e] - cameraPosition) * fraction;
        }
    }
    Vector3f edge = ends[1] - ends[0];
    Vector3f normal;
    if (IsDirectional(lightType))
    {
        const float length = Magnitude(edge);
        edge = length < 1e-5f ? Vector3f{0, 0, 0} : edge / length;
        normal = Cross(edge, lightVector);
        if (Magnitude(normal) < 0.001f)
            return false;
    }
    else
    {
        normal = Cross(edge, lightVector - ends[0]);
        // The light on the edge's line spans no plane.
        if (Magnitude(normal) < 1e-12f)
            return false;
    }
    normal = Normalize(normal);
    // The cross product's sign depends on the direction of the edge, so the normal is turned to
    // the inner side, where the two frustum normals point.
    if (Dot(normal, frustum[a].normal + frustum[b].normal) < 0.0f)
        normal = -normal;
    out.normal = normal;
    out.d = -Dot(normal, ends[0]);
    return true;
}

void SetupLightCullingParameters(const ActiveLight& light, const ShadowCullData& cull, ShadowedLight& shadowed)
{
    const SharedLightData& data = *light.lightData;
    SceneCullingParameters& parameters = shadowed.parameters;
    // Lists without renderers get no job, so their counts must be cleared here or earlier results
    // would remain.
    for (int n = 0; n < kCullListCount; ++n)
        shadowed.output.visible[n].count = 0;
    const bool directional = light.type == kLightDirectional;
    const Vector3f lightVector = directional ? data.GetForward() : data.GetWorldPosition();
    shadowed.casterPlaneCount =
        CalculateShadowCasterCullingPlanes(parameters.orthographic, cull.shadowPlanes, cull.shadowClipToWorld, cull.position,
                                           light.type, lightVector, shadowed.casterPlanes, nullptr, 1.0f,
                                           cull.distanceRatio);
    parameters.worldToClip = cull.cameraWorldToClip;
    parameters.position = cull.position;
    shadowed.lightDirection = directional ? -data.GetForward() : Vector3f{0, 0, 0};
}

// May run for several ranges at once. Each keeps its survivors at the front of its own slice of
// the shared index array, so no lock is needed: with ranges 0 to 99 and 100 to 199, the second
// writes from slot 100 on.
void CullShadowCasterRange(void* jobData, uint32_t range)
{
    auto* job = static_cast<ShadowCasterCullingJob*>(jobData);
    const JobRange& r = job->ranges[range];
    const ShadowedLight& light = *job->light;
    const SceneCullingParameters& parameters = light.parameters;
    const CullingRendererList& source = parameters.lists[job->listIndex];
    CullingIndexList list;
    list.indices = job->visible->indices.data() + r.startIndex;
    list.count = FilterRangeByLayerAndLOD(parameters, source.nodes, int32_t(r.startIndex),
                                          int32_t(r.startIndex + r.elementCount), list.indices);
    CompactCullingList(list, [&](int32_t i) {
        return IntersectAABBPlanes(source.bounds[i], light.casterPlanes, light.casterPlaneCount);
    });
    ShadowCasterCullingContext context;
    FillCasterContext(*job->activeLight, *job->cull, context);
    if (!job->addedLight)
    {
        CullShadowCasters(context, source.nodes, source.bounds, list);
        // The callback can only shorten the list: the clamp stops a larger or negative count from
        // reaching the compaction. Added lights do not call it.
        if (parameters.customCull != nullptr)
            list.count = std::clamp(parameters.customCull(source.nodes, source.bounds, list.indices, list.count,
                                                          parameters.customCullUserData),
                                    0, list.count);
    }
    else if (job->activeLight->type == kLightSpot)
        CullShadowCastersByLightFrustum(context, source.nodes, source.bounds, list);
    else if (job->activeLight->type == kLightPoint)
        CullShadowCastersBySphere(context, source.nodes, source.bounds, list);
    job->rangeResults[range] = list.count;
}

void CompactShadowCasterRanges(void* jobData)
{
    auto* job = static_cast<ShadowCasterCullingJob*>(jobData);
    // Closes the gaps between the slices: if two ranges kept 30 and 20, the list ends up with 50
    // indices in a row.
    job->visible->count =
        CompactRangeResults(job->visible->indices.data(), job->ranges, job->rangeResults, job->rangeCount);
    QuarnDelete(job, kMemTempJobAlloc);
}

void CullShadowCasters(int32_t lightCount, const SceneCullingParameters& parameters, CullResults& results)
{
    if (lightCount <= 0 || !parameters.useShadowCasterCulling || results.shadowCullData == nullptr)
        return;
    const int32_t count = std::min(lightCount, int32_t(results.shadowedLights.size()));
    for (int32_t i = 0; i < count; ++i)
    {
        ShadowedLight& shadowed = *results.shadowedLights[size_t(i)];
        // Each light gets a copy, because SetupLightCullingParameters overwrites the position and
        // clip matrix in it. The copy must come first, as that set-up also reads orthographic from
        // it.
        shadowed.parameters = parameters;
        CullLightCasters(results, shadowed, false);
    }
}

void CullShadowCastersForAddedLights(int32_t first, int32_t end, bool /*forwardPath*/, CullResults& results)
{
    if (results.shadowCullData == nullptr)
        return;
    end = std::min(end, int32_t(results.shadowedLights.size()));
    // Both ends are clamped to the lights that exist: a request from -2 to 10 with four lights
    // runs over 0 to 3.
    for (int32_t i = std::max(first, 0); i < end; ++i)
    {
        ShadowedLight& shadowed = *results.shadowedLights[size_t(i)];
        shadowed.parameters = results.parameters;
        CullLightCasters(results, shadowed, true);
    }
}
