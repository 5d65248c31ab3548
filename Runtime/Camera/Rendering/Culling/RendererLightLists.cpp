/*
 * Builds, for each visible renderer, the list of lights that touch it, sorted by importance. The
 * scheduling call gathers on its own thread what the jobs need from renderers and materials, then
 * splits the renderers into ranges. Each range writes its pairs to a list of its own, with starts
 * counted from that list's beginning. A final step joins the lists in range order, turns the
 * starts into offsets into the joined array and frees the shared job data.
 */
#include "Runtime/Camera/Rendering/Culling/RendererLightLists.h"

#include <algorithm>

#include "Runtime/Camera/Renderers/BaseRenderer.h"
#include "Runtime/Camera/Rendering/Culling/ActiveLights.h"
#include "Runtime/Camera/Rendering/Culling/CullResults.h"
#include "Runtime/Camera/Rendering/Culling/LightTypes.h"
#include "Runtime/Camera/Rendering/Culling/SceneNodeFilters.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Jobs/JobRanges.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Meshes/Geometry/Intersection.h"
#include "Runtime/Objects/Registry/PPtr.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Rendering/RuntimeShader.h"
#include "Runtime/Shaders/Rendering/ShaderLightModes.h"
#include "Runtime/Shaders/Rendering/SubShader.h"

namespace
{
/// A spot light's cone as a projection: renderer boxes are tested against its planes in their own space.
Matrix4x4f SpotConeMatrix(const ActiveLight& light)
{
    // The near plane is a hundred-thousandth of the range but at least 0.0001: range 100 gives
    // 0.001, while ranges below 10 get the minimum. A world point goes to the light's space first,
    // then has its z negated, then is projected.
    Matrix4x4f projection;
    projection.SetPerspectiveCotan(light.spotCotangent, std::max(light.range * 0.00001f, 0.0001f), light.range);
    Matrix4x4f flip;
    flip.SetScale({1.0f, 1.0f, -1.0f});
    Matrix4x4f projectionFlipped, cone;
    MultiplyMatrices4x4(projection, flip, projectionFlipped);
    MultiplyMatrices4x4(projectionFlipped, light.worldToLocal, cone);
    return cone;
}

// Shared by all ranges of one scheduling call. It points into the caller's renderers, lights and
// output arrays, so these must stay alive and must not be resized until the work has finished.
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
    /// One byte per renderer: whether it needs a list.
    dynamic_array<uint8_t> needsList{kMemTempJobAlloc};
    // Indexed like the active lights; only the entries of spot lights are filled in, the others
    // stay uninitialised and must not be read as matrices.
    dynamic_array<Matrix4x4f> spotCones{kMemTempJobAlloc};
    /// The renderers' local boxes, read on the main thread: scripts that run while the jobs do may move a
    /// renderer, and its refresh writes the box.
    dynamic_array<AABB> localBounds{kMemTempJobAlloc};
    JobRange ranges[kMaxJobRanges];
    int32_t rangeCount = 0;
    // One output per range, so jobs append without locking each other.
    dynamic_array<RendererLightPair> jobPairs[kMaxJobRanges];
};

/// Whether forward lighting draws the renderer at `renderPath`: below 2 always; from 2 on when a material
/// is drawn after the opaque queues or its shader lacks the path's pass. A slot that does not resolve counts
/// as the fallback material.
bool NeedsLightList(BaseRenderer& renderer, int32_t renderPath)
{
    if (renderPath < 2)
        return true;
    // Path 2 looks for the prepass base pass, higher paths for the deferred pass.
    const PassLightMode kind = renderPath == 2 ? kPassLightModePrePassBase : kPassLightModeDeferred;
    const int count = renderer.GetMaterialCount();
    for (int slot = 0; slot < count; ++slot)
    {
        Quarn::Material* material = PPtr<Quarn::Material>(renderer.GetMaterialID(slot));
        if (material == nullptr)
            material = GetFallbackMaterial();
        // With not even a fallback material the pass can't be checked, so the renderer keeps its
        // light list.
        if (material == nullptr)
            return true;
        if (material->GetRenderQueue() > kLastOpaqueRenderQueue)
            return true;
        const Shader* shader = material->GetShader();
        const Lumenkit::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
        const Lumenkit::SubShader* subShader = runtime != nullptr ? runtime->GetActiveSubShader() : nullptr;
        // A shader without an active subshader counts as lacking the pass; a negative index means
        // that no such pass was found.
        if (subShader == nullptr || subShader->GetFirstPassOfLightMode(kind) < 0)
            return true;
    }
    // Also reached by a renderer without material slots, which therefore gets no list from path 2
    // on.
    return false;
}

// Tells whether a light reaches a renderer, with the cheap world box test ahead of the exact one.
// The cone is used for spot lights only; area lights and unknown types touch nothing.
bool TouchesRenderer(const ActiveLight& light, const Matrix4x4f& cone, const VisibleRenderer& record,
                     const AABB& localBounds)
{
    switch (light.type)
    {
    case kLightDirectional:
        return true;
    case kLightSpot: {
        if (!IntersectAABBAABB(light.bounds, record.worldBounds))
            return false;
        Matrix4x4f toCone;
        // Appending the renderer's world matrix makes the extracted planes come out in the
        // renderer's local space, so its local box is tested directly instead of a looser box
        // around the rotated one.
        MultiplyMatrices4x4(cone, record.worldMatrix, toCone);
        Plane planes[6];
        ExtractCullingPlanes(toCone, planes);
        return IntersectAABBFrustum(localBounds, planes);
    }
    case kLightPoint:
        return IntersectAABBSphere(record.worldBounds, light.position, light.range) &&
               IntersectTransformedAABBSphere(localBounds, record.worldMatrix, record.transformType, light.position,
                                              light.range);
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
    // The lights after the in-view ones are those just outside the view.
    const size_t outsideBegin = std::min(active.GetInViewLocalEnd(), lightCount);
    for (size_t k = size_t(range.startIndex); k < size_t(range.startIndex + range.elementCount); ++k)
    {
        VisibleRenderer& record = job.renderers[k];
        // Recorded before the skip below, so a renderer without a list still gets a valid, empty
        // span: its start equals the start of the next one.
        job.starts[k] = int32_t(out.size());
        record.litByOutsideLights = false;
        if (job.needsList[k] == 0)
            continue;
        const BaseRenderer& renderer = *record.renderer;
        // Baked lights are left out for a renderer with a lightmap (index below 0xFFFE) and, on
        // paths other than 0, for one lit by available light probes.
        const bool skipBaked =
            renderer.GetLightmapIndex() < 0xFFFE ||
            (job.renderPath != 0 && IsMissingBakeForMode(renderer, job.probeTetrahedra, job.probeCoefficients));
        const uint32_t layerBit = 1u << (renderer.GetLayer() & 31u);
        const Vector3f centre = record.worldBounds.m_Center;
        const size_t first = out.size();
        bool outside = false;
        for (size_t i = 0; i < lightCount; ++i)
        {
            const ActiveLight& light = active.lights[i];
            if ((skipBaked && light.bakeKind == kLightBakeBaked) || (light.cullingMask & layerBit) == 0)
                continue;
            if (!TouchesRenderer(light, job.spotCones[i], record, job.localBounds[k]))
                continue;
            float importance = light.luminance;
            if (light.type == kLightDirectional)
            {
                // A luminance of 0.5 counts as 8 here.
                if (light.boostImportance != 0)
                    importance *= 16.0f;
            }
            else
                importance *= LightAttenuationForImportance(SqrMagnitude(centre - light.position), light.range);
            // Added after the distance falloff, so the bias of the render mode is not weakened by
            // distance.
            importance += GetLightRenderModeBias(light.renderMode);
            out.push_back(RendererLightPair{int32_t(i), importance});
            // With 1 directional, 2 spot and 3 point lights in view, indices from 6 on are lights
            // outside the view.
            outside |= i >= outsideBegin;
        }
        // Sorts from this renderer's first pair on; earlier pairs belong to other renderers whose
        // starts are already recorded. Pairs of equal importance may end up in either order.
        std::sort(out.begin() + first, out.end(),
                  [](const RendererLightPair& a, const RendererLightPair& b) { return a.importance > b.importance; });
        record.litByOutsideLights = outside;
    }
}

// Runs once all ranges are done. Pairs are joined in range order, so each renderer's span ends
// where the next one's begins, even across two ranges.
void CombineRendererLightLists(void* userData)
{
    auto* job = static_cast<RendererLightListJob*>(userData);
    size_t total = 0;
    for (int32_t r = 0; r < job->rangeCount; ++r)
        total += job->jobPairs[r].size();
    job->pairs->clear();
    job->pairs->reserve(total);
    const size_t rendererCount = job->starts.size();
    // The extra entry holds the total pair count, so the last renderer's end is read like any
    // other.
    job->offsets->resize_uninitialized(rendererCount + 1);
    for (int32_t r = 0; r < job->rangeCount; ++r)
    {
        // If the earlier ranges produced 7 pairs, a renderer whose start is 3 in this range gets
        // offset 10.
        const int32_t base = int32_t(job->pairs->size());
        const JobRange& range = job->ranges[r];
        for (size_t k = size_t(range.startIndex); k < size_t(range.startIndex + range.elementCount); ++k)
            (*job->offsets)[k] = base + job->starts[k];
        for (const RendererLightPair& pair : job->jobPairs[r])
            job->pairs->push_back(pair);
    }
    (*job->offsets)[rendererCount] = int32_t(job->pairs->size());
    // The job data ends here, so nothing may touch it after this step.
    QuarnDelete(job, kMemTempJobAlloc);
}
} // namespace

float GetLightRenderModeBias(int32_t renderMode)
{
    // Modes outside 0 to 3 get no bias.
    return renderMode >= 0 && renderMode < 4 ? kLightRenderModeBias[renderMode] : 0.0f;
}

float LightAttenuationForImportance(float squaredDistance, float range)
{
    // Gives 1 at the light's position, about 0.14 at half the range and 1/26, about 0.04, at the
    // full range.
    return 1.0f / (1.0f + 25.0f * squaredDistance / (range * range));
}

bool IsMissingBakeForMode(const BaseRenderer& renderer, bool probeTetrahedra, bool probeCoefficients)
{
    // Usage 1 counts only with probe tetrahedra and usage 2 only with probe coefficients. The
    // result is true when such probes apply and neither lightmap index names a lightmap.
    const int32_t usage = renderer.GetLightProbeUsage();
    const bool probes = (usage == 1 && probeTetrahedra) || (usage == 2 && probeCoefficients);
    return probes && renderer.GetLightmapIndex() >= 0xFFFE && renderer.GetDynamicLightmapIndex() >= 0xFFFE;
}

void ScheduleRendererLightLists(JobFence& fence, int32_t renderPath, bool probeTetrahedra, bool probeCoefficients,
                                dynamic_array<VisibleRenderer>& renderers, const ActiveLights& lights,
                                dynamic_array<RendererLightPair>& pairs, dynamic_array<int32_t>& offsets)
{
    const int32_t rendererCount = int32_t(renderers.size());
    const int32_t lightCount = int32_t(lights.lights.size());
    // Leaves the output arrays and the fence as they were; past this point both counts are at
    // least 1, which the division below relies on.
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
    job->starts.resize_uninitialized(size_t(rendererCount));
    job->needsList.resize_uninitialized(size_t(rendererCount));
    job->spotCones.resize_uninitialized(size_t(lightCount));
    job->localBounds.resize_uninitialized(size_t(rendererCount));
    for (int32_t k = 0; k < rendererCount; ++k)
    {
        // Materials and shaders are looked up here, so the jobs only read the resulting byte.
        BaseRenderer& renderer = *renderers[size_t(k)].renderer;
        job->localBounds[size_t(k)] = renderer.GetLocalAABB();
        job->needsList[size_t(k)] = NeedsLightList(renderer, renderPath) ? 1 : 0;
    }
    for (int32_t i = 0; i < lightCount; ++i)
        if (lights.lights[size_t(i)].type == kLightSpot)
            job->spotCones[size_t(i)] = SpotConeMatrix(lights.lights[size_t(i)]);
    // The pair count is taken in 64 bits and rounded up to whole jobs. If 1000 renderers need 4
    // jobs, each takes 250; with more jobs than renderers the quotient is 0 and is raised to 1.
    const int64_t pairCount = int64_t(lightCount) * int64_t(rendererCount);
    const int64_t jobsByPairs = (pairCount + kRendererLightPairsPerJob - 1) / kRendererLightPairsPerJob;
    const int32_t perJob = std::max<int32_t>(1, int32_t(rendererCount / jobsByPairs));
    job->rangeCount = CalculateJobRanges(job->ranges, rendererCount, perJob);
    for (int32_t r = 0; r < job->rangeCount; ++r)
    {
        job->jobPairs[r] = dynamic_array<RendererLightPair>(kMemTempJobAlloc);
        // Room for five lights per renderer up front; a list that needs more grows.
        job->jobPairs[r].reserve(size_t(job->ranges[r].elementCount) * 5);
    }
    // Without a job queue the same two steps run here in order, and the outputs are complete on
    // return.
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
