/*
 * Finds the lights that touch each renderer and sorts them by falling importance. The scheduling
 * function prepares one job object on the calling thread and splits the renderers into ranges.
 * Each range writes its own pair list, and the combine step joins these into one flat array, then
 * frees the job. The pairs of renderer k run from offsets[k] up to offsets[k + 1]. Renderers,
 * lights and both output arrays are held by pointer, so they must stay in place and unchanged by
 * others until the work is done.
 */
#include "Runtime/Lighting/Lights/RendererLightLists.h"

#include <algorithm>

#include "Runtime/Camera/Renderers/BaseRenderer.h"
#include "Runtime/Camera/Rendering/Culling/CullResults.h"
#include "Runtime/Camera/Rendering/RenderStateHelpers.h"
#include "Runtime/Core/Jobs/JobRanges.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Lighting/Lights/Light.h"
#include "Runtime/Meshes/Geometry/Intersection.h"

namespace
{
/// A spot light's cone as a projection: renderer boxes are tested against its planes in their own space.
Matrix4x4f SpotConeMatrix(const SharedLightData& light)
{
    Matrix4x4f projection;
    // The near distance scales with the range but has a floor: a range of 20 gives 0.0002, a range
    // of 5 gives 0.0001.
    projection.SetPerspectiveCotan(light.m_SpotCotangent, std::max(light.m_Range * 0.00001f, 0.0001f), light.m_Range);
    Matrix4x4f flip;
    flip.SetScale({1.0f, 1.0f, -1.0f});
    Matrix4x4f projectionFlipped, cone;
    // The product takes a world position into the light's space, negates its Z and then projects
    // it.
    MultiplyMatrices4x4(projection, flip, projectionFlipped);
    MultiplyMatrices4x4(projectionFlipped, light.m_WorldToLocal, cone);
    return cone;
}

// Shared by all ranges without locks: each range writes only its own pair list and the entries of
// its own renderers, and reads the rest.
struct RendererLightListJob
{
    int32_t renderPath = 0;
    bool probeTetrahedra = false;
    bool probeCoefficients = false;
    VisibleRenderer* renderers = nullptr;
    const ActiveLights* lights = nullptr;
    dynamic_array<RendererLightPair>* pairs = nullptr;
    dynamic_array<int32_t>* offsets = nullptr;
    /// Where each renderer's pairs start in its job's list.
    dynamic_array<int32_t> starts{kMemTempJobAlloc};
    // Indexed like the lights, but filled for spot lights only; the other entries are
    // uninitialised and must not be read.
    dynamic_array<Matrix4x4f> spotCones{kMemTempJobAlloc};
    /// The renderers' local boxes, read on the main thread: scripts that run while the jobs do may move a
    /// renderer, and its refresh writes the box.
    dynamic_array<AABB> localBounds{kMemTempJobAlloc};
    JobRange ranges[kMaxJobRanges];
    int32_t rangeCount = 0;
    dynamic_array<RendererLightPair> jobPairs[kMaxJobRanges];
};

bool IsLitByProbes(const BaseRenderer& renderer, const RendererLightListJob& job)
{
    // Usage 1 needs the tetrahedra and usage 2 the coefficients. A lightmap index of 0xFFFE or
    // above means the renderer has no lightmap, and both indices must say so.
    const int32_t usage = renderer.GetLightProbeUsage();
    const bool probes = (usage == 1 && job.probeTetrahedra) || (usage == 2 && job.probeCoefficients);
    return probes && renderer.GetLightmapIndex() >= 0xFFFE && renderer.GetDynamicLightmapIndex() >= 0xFFFE;
}

bool TouchesRenderer(const ActiveLight& light, const Matrix4x4f* cone, const VisibleRenderer& record,
                     const AABB& localBounds)
{
    switch (light.type)
    {
    case kLightDirectional:
        return true;
    case kLightSpot: {
        // The cheap box test comes first and spares most of the matrix work for spot lights that
        // are far away.
        if (!IntersectAABBAABB(light.bounds, record.worldBounds))
            return false;
        Matrix4x4f toCone;
        // With the renderer's world matrix multiplied in, the extracted planes lie in the
        // renderer's own space, so its local box can be tested without being transformed.
        MultiplyMatrices4x4(*cone, record.worldMatrix, toCone);
        FrustumPlane frustum[6];
        ExtractProjectionPlanes(toCone, frustum);
        Plane planes[6];
        for (int i = 0; i < 6; ++i)
            planes[i] = Plane{{frustum[i].x, frustum[i].y, frustum[i].z}, frustum[i].d};
        return IntersectAABBFrustum(localBounds, planes);
    }
    // The world box of a rotated renderer is larger than the renderer's own box, so a hit on it is
    // confirmed against the local box under its transform.
    case kLightPoint:
        return IntersectAABBSphere(record.worldBounds, light.position, light.range) &&
               IntersectTransformedAABBSphere(localBounds, record.worldMatrix,
                                              record.transformType, light.position, light.range);
    default:
        return false;
    }
}

void BuildRendererLightListRange(void* userData, uint32_t rangeIndex)
{
    auto& job = *static_cast<RendererLightListJob*>(userData);
    const JobRange& range = job.ranges[rangeIndex];
    dynamic_array<RendererLightPair>& out = job.jobPairs[rangeIndex];
    const ActiveLights& active = *job.lights;
    const size_t lightCount = active.lights.size();
    for (size_t k = size_t(range.startIndex); k < size_t(range.startIndex + range.elementCount); ++k)
    {
        VisibleRenderer& record = job.renderers[k];
        // This start counts within the range's own list; the combine step adds the list's place in
        // the final array.
        job.starts[k] = int32_t(out.size());
        const BaseRenderer& renderer = *record.renderer;
        // Lightmapped renderers skip fully baked lights on every render path, probe-lit ones only
        // when the path is not 0.
        const bool skipBaked = renderer.GetLightmapIndex() < 0xFFFE || (job.renderPath != 0 && IsLitByProbes(renderer, job));
        // The mask keeps the shift below 32, beyond which it would be undefined.
        const uint32_t layerBit = 1u << (renderer.GetLayer() & 31u);
        const Vector3f centre = record.worldBounds.m_Center;
        const size_t first = out.size();
        for (size_t i = 0; i < lightCount; ++i)
        {
            const ActiveLight& light = active.lights[i];
            if ((skipBaked && light.bakeKind == kLightBakeBaked) || (light.cullingMask & layerBit) == 0)
                continue;
            // The cone's address is passed for every light type, but it is read only for spot
            // lights.
            if (!TouchesRenderer(light, &job.spotCones[i], record, job.localBounds[k]))
                continue;
            // Local lights fade with the distance to the centre of the renderer's box: luminance
            // 2, range 10 and distance 5 give 2 / 7.25, about 0.28. Directional lights have no
            // falloff, but shadows raise them 16 times.
            float importance = light.luminance;
            if (light.type == kLightDirectional)
            {
                if (light.lightData->m_Shadows.m_Type != 0)
                    importance *= 16.0f;
            }
            else
                importance *= ComputeLightDistanceFalloff(SqrMagnitude(centre - light.position), light.range);
            // Added after the multiplications, so neither falloff nor the shadow factor scales the
            // bias.
            importance += GetLightRenderModeBias(light.renderMode);
            out.push_back(RendererLightPair{int32_t(i), importance});
        }
        // Sorts only the pairs this renderer added. Lights of equal importance may end up in
        // either order.
        std::sort(out.begin() + first, out.end(),
                  [](const RendererLightPair& a, const RendererLightPair& b) { return a.importance > b.importance; });
        record.hasLights = out.size() > first;
    }
}

// Must run after every range has finished, since it reads all their lists.
void CombineRendererLightLists(void* userData)
{
    auto* job = static_cast<RendererLightListJob*>(userData);
    size_t total = 0;
    for (int32_t r = 0; r < job->rangeCount; ++r)
        total += job->jobPairs[r].size();
    job->pairs->clear();
    job->pairs->reserve(total);
    const size_t rendererCount = job->starts.size();
    // The extra entry holds the total, so the last renderer's end is found like any other.
    job->offsets->resize_uninitialized(rendererCount + 1);
    for (int32_t r = 0; r < job->rangeCount; ++r)
    {
        // If the earlier ranges gave 7 pairs, a renderer with start 3 in this range gets offset
        // 10.
        const int32_t base = int32_t(job->pairs->size());
        const JobRange& range = job->ranges[r];
        for (size_t k = size_t(range.startIndex); k < size_t(range.startIndex + range.elementCount); ++k)
            (*job->offsets)[k] = base + job->starts[k];
        for (const RendererLightPair& pair : job->jobPairs[r])
            job->pairs->push_back(pair);
    }
    (*job->offsets)[rendererCount] = int32_t(job->pairs->size());
    // The job ends its life here on both the threaded and the direct path, so nothing may touch it
    // afterwards.
    QuarnDelete(job, kMemTempJobAlloc);
}
} // namespace

float GetLightRenderModeBias(int32_t renderMode)
{
    switch (renderMode)
    {
    case 1: return kImportantLightBias;
    case 2: return -kImportantLightBias;
    default: return 0.0f;
    }
}

float ComputeLightDistanceFalloff(float squaredDistance, float range)
{
    // Gives 1 at the light's position, about 0.14 at half the range and 1/26 at the full range, so
    // it does not reach zero at the edge.
    return 1.0f / (25.0f * squaredDistance / (range * range) + 1.0f);
}

void ScheduleRendererLightLists(JobFence& fence, int32_t renderPath, bool probeTetrahedra, bool probeCoefficients,
                                dynamic_array<VisibleRenderer>& renderers, const ActiveLights& lights,
                                dynamic_array<RendererLightPair>& pairs, dynamic_array<int32_t>& offsets)
{
    // Cleared before the early return, so a call without renderers or lights leaves both outputs
    // empty, without even the closing offset.
    pairs.clear();
    offsets.clear();
    const int32_t rendererCount = int32_t(renderers.size());
    const int32_t lightCount = int32_t(lights.lights.size());
    if (rendererCount == 0 || lightCount == 0)
        return;
    auto* job = QUARN_NEW(RendererLightListJob, kMemTempJobAlloc)();
    job->renderPath = renderPath;
    job->probeTetrahedra = probeTetrahedra;
    job->probeCoefficients = probeCoefficients;
    job->renderers = renderers.data();
    job->lights = &lights;
    job->pairs = &pairs;
    job->offsets = &offsets;
    // No initial values are needed, because each range writes the start of every renderer it
    // handles.
    job->starts.resize_uninitialized(size_t(rendererCount));
    job->spotCones.resize_uninitialized(size_t(lightCount));
    job->localBounds.resize_uninitialized(size_t(rendererCount));
    for (int32_t k = 0; k < rendererCount; ++k)
        job->localBounds[size_t(k)] = renderers[size_t(k)].renderer->GetLocalAABB();
    for (int32_t i = 0; i < lightCount; ++i)
        if (lights.lights[size_t(i)].type == kLightSpot)
            job->spotCones[size_t(i)] = SpotConeMatrix(*lights.lights[size_t(i)].lightData);
    // Computed in 64 bits, since the product of two 32-bit counts can overflow.
    const int64_t pairCount = int64_t(lightCount) * int64_t(rendererCount);
    // The pair count, rounded up to whole jobs, sets the split: 100 renderers with pairs for 4
    // jobs give 25 each. With 3 renderers and pairs for 5 jobs the division gives 0, which is
    // raised to 1.
    const int32_t perJob = std::max<int32_t>(1, rendererCount / int32_t((pairCount + kRendererLightPairsPerJob - 1) /
                                                                         kRendererLightPairsPerJob));
    job->rangeCount = CalculateJobRanges(job->ranges, rendererCount, perJob);
    for (int32_t r = 0; r < job->rangeCount; ++r)
    {
        job->jobPairs[r] = dynamic_array<RendererLightPair>(kMemTempJobAlloc);
        // Room for five lights per renderer is only a starting size; the list can grow past it.
        job->jobPairs[r].reserve(size_t(job->ranges[r].elementCount) * 5);
    }
    // Without a job queue the same two functions run here in the same order, and the lists are
    // complete on return.
    if (GetJobQueue() != nullptr)
        ScheduleJobForEach(fence, &BuildRendererLightListRange, job, uint32_t(job->rangeCount),
                           &CombineRendererLightLists);
    else
    {
        for (int32_t r = 0; r < job->rangeCount; ++r)
            BuildRendererLightListRange(job, uint32_t(r));
        CombineRendererLightLists(job);
    }
}
