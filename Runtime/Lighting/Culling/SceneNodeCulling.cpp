#include "Runtime/Lighting/Culling/SceneNodeCulling.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Jobs/CombinedJobFence.h"
#include "Runtime/Core/Jobs/JobSystem.h"

namespace scenenodeculling
{
/// What the per-node test needs of the parameters, worked out once per range: the planes with their normals'
/// absolute values (the box's reach along each normal) and the layer distance test's mode.
struct PreparedCull
{
    struct PlaneRow
    {
        Vector3f normal;
        Vector3f reach;
        float d;
    };
    PlaneRow planes[6];
    int planeCount = 0;
    uint32_t cullingMask = 0;
    int32_t layerCullMode = kLayerCullNone;
    Vector3f position;
    Vector3f viewDirection;
    Vector3f viewReach;
    const float* layerFarDistances = nullptr;
};

PreparedCull Prepare(const SceneCullingParameters& parameters)
{
    PreparedCull prepared;
    prepared.planeCount = std::clamp(int(parameters.planeCount), 0, 6);
    for (int p = 0; p < prepared.planeCount; ++p)
    {
        const Plane& plane = parameters.planes[p];
        prepared.planes[p] = {
            plane.normal, {std::fabs(plane.normal.x), std::fabs(plane.normal.y), std::fabs(plane.normal.z)}, plane.d};
    }
    prepared.cullingMask = parameters.cullingMask;
    prepared.layerCullMode = parameters.layerCullMode;
    prepared.position = parameters.position;
    const Vector3f& z = parameters.viewDirection;
    prepared.viewDirection = z;
    prepared.viewReach = {std::fabs(z.x), std::fabs(z.y), std::fabs(z.z)};
    prepared.layerFarDistances = parameters.layerFarDistances;
    return prepared;
}

inline bool IsVisible(const PreparedCull& prepared, const RendererNode& node, const AABB& bounds)
{
    // A layer past the 32 the mask and the distances cover is never visible.
    if (node.layer > 31 || (prepared.cullingMask & (1u << node.layer)) == 0)
        return false;
    if (node.renderer == nullptr || node.disabled != 0 || node.lodMask != 0)
        return false;
    const Vector3f& c = bounds.m_Center;
    const Vector3f& e = bounds.m_Extent;
    for (int p = 0; p < prepared.planeCount; ++p)
    {
        const PreparedCull::PlaneRow& plane = prepared.planes[p];
        if (plane.d + Dot(plane.normal, c) + plane.reach.x * e.x + plane.reach.y * e.y + plane.reach.z * e.z < 0.0f)
            return false;
    }
    if (prepared.layerCullMode == kLayerCullNone)
        return true;
    const float distance = prepared.layerFarDistances[node.layer];
    if (prepared.layerCullMode == kLayerCullSpherical)
        return distance == 0.0f || SqrMagnitude(c - prepared.position) <= distance * distance;
    if (prepared.layerCullMode == kLayerCullPlanar)
    {
        // Inside the plane at `distance` along the view direction (measured from the world origin), the box's
        // near side counting.
        const Vector3f& reach = prepared.viewReach;
        const float nearest = Dot(prepared.viewDirection, c) - reach.x * e.x - reach.y * e.y - reach.z * e.z;
        return nearest <= distance;
    }
    return true;
}
} // namespace scenenodeculling

bool IsSceneNodeVisible(const SceneCullingParameters& parameters, const RendererNode& node, const AABB& bounds)
{
    return scenenodeculling::IsVisible(scenenodeculling::Prepare(parameters), node, bounds);
}

void ScheduleSceneNodeCulling(JobFence& groupFence, const JobFence& dependency,
                              const SceneCullingParameters& parameters, SceneCullingOutput& output)
{
    int32_t lists = 0;
    for (const CullingRendererList& list : parameters.lists)
        lists += list.count != 0 ? 1 : 0;
    for (int n = 0; n < kCullListCount; ++n)
        output.visible[n].count = 0;
    if (lists == 0)
        return;
    // Without a job system (tools, tests) the ranges are culled on the calling thread.
    const bool inline_ = GetJobQueue() == nullptr;
    if (!inline_)
        CombinedFenceBegin(groupFence, lists);
    for (int n = 0; n < kCullListCount; ++n)
    {
        const CullingRendererList& list = parameters.lists[n];
        if (list.count == 0)
            continue;
        SceneCullingOutput::VisibleList& visible = output.visible[n];
        visible.indices.resize_uninitialized(list.count);
        auto* job = QUARN_NEW(SceneNodeCullingJob, kMemTempJobAlloc)();
        job->parameters = &parameters;
        job->list = &list;
        job->visible = &visible;
        job->listIndex = n;
        job->rangeCount =
            CalculateJobRanges(job->ranges, int32_t(std::min<size_t>(list.count, INT32_MAX)), kSceneCullingNodesPerJob);
        if (inline_)
        {
            for (int32_t range = 0; range < job->rangeCount; ++range)
                CullNodeRange(job, uint32_t(range));
            CompactNodeRanges(job);
            continue;
        }
        CombinedFenceAddForEach(groupFence, &CullNodeRange, job, uint32_t(job->rangeCount), dependency,
                                &CompactNodeRanges, 0);
    }
    if (!inline_)
        CombinedFenceEnd(groupFence, 0);
}

void CullNodeRange(void* jobData, uint32_t range)
{
    auto* job = static_cast<SceneNodeCullingJob*>(jobData);
    const JobRange& r = job->ranges[range];
    const SceneCullingParameters& parameters = *job->parameters;
    const scenenodeculling::PreparedCull prepared = scenenodeculling::Prepare(parameters);
    const RendererNode* nodes = job->list->nodes;
    const AABB* bounds = job->list->bounds;
    int32_t* out = job->visible->indices.data() + r.startIndex;
    int count = 0;
    const uint64_t end = r.startIndex + r.elementCount;
    for (uint64_t i = r.startIndex; i < end; ++i)
        if (scenenodeculling::IsVisible(prepared, nodes[i], bounds[i]))
            out[count++] = int32_t(i);
    if (parameters.customCull != nullptr)
        count = std::clamp(parameters.customCull(job->list->nodes, job->list->bounds, out, count,
                                                 parameters.customCullUserData),
                           0, count);
    job->rangeResults[range] = count;
}

void CompactNodeRanges(void* jobData)
{
    auto* job = static_cast<SceneNodeCullingJob*>(jobData);
    int32_t* indices = job->visible->indices.data();
    int32_t total = job->rangeResults[0];
    for (int32_t range = 1; range < job->rangeCount; ++range)
    {
        const int32_t results = job->rangeResults[range];
        std::memmove(indices + total, indices + job->ranges[range].startIndex, size_t(results) * sizeof(int32_t));
        total += results;
    }
    job->visible->count = total;
    QuarnDelete(job, kMemTempJobAlloc);
}
