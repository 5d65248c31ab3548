#include "Runtime/Lighting/Culling/SceneNodeCulling.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Jobs/CombinedJobFence.h"
#include "Runtime/Core/Jobs/JobSystem.h"

bool IsSceneNodeVisible(const SceneCullingParameters& parameters, const RendererNode& node, const AABB& bounds)
{
    // A layer past the 32 the mask and the distances cover is never visible.
    if (node.layer > 31 || (parameters.cullingMask & (1u << node.layer)) == 0)
        return false;
    if (node.renderer == nullptr || node.disabled != 0 || node.lodMask != 0)
        return false;
    if (!IntersectAABBPlanes(bounds, parameters.planes, parameters.planeCount))
        return false;
    const float distance = parameters.layerFarDistances[node.layer];
    if (parameters.layerCullMode == kLayerCullSpherical)
        return distance == 0.0f || SqrMagnitude(bounds.m_Center - parameters.position) <= distance * distance;
    if (parameters.layerCullMode == kLayerCullPlanar && distance != 0.0f)
    {
        // Inside the plane `distance` along the view from the camera, the box's near side counting.
        const Vector3f& z = parameters.viewDirection;
        const float nearest = Dot(z, bounds.m_Center - parameters.position) - std::fabs(z.x) * bounds.m_Extent.x -
                              std::fabs(z.y) * bounds.m_Extent.y - std::fabs(z.z) * bounds.m_Extent.z;
        return nearest <= distance;
    }
    return true;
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
    int32_t* out = job->visible->indices.data() + r.startIndex;
    int count = 0;
    for (uint64_t i = r.startIndex; i < r.startIndex + r.elementCount; ++i)
        if (IsSceneNodeVisible(parameters, job->list->nodes[i], job->list->bounds[i]))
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
