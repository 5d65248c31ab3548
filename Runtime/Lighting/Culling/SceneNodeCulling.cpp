/*
 * Filters each renderer list in parallel and leaves the surviving node indices packed at the front
 * of that list's index array. Each range job writes into its own stretch of the array, and a
 * completion step per list closes the gaps between stretches. The job data is allocated per list
 * and freed by that completion, while the parameters and output belong to the caller and must last
 * until the group fence is synced.
 */
#include "Runtime/Lighting/Culling/SceneNodeCulling.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Camera/Rendering/Culling/SceneNodeFilters.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Jobs/CombinedJobFence.h"
#include "Runtime/Core/Jobs/JobSystem.h"

void ScheduleSceneNodeCulling(JobFence& groupFence, const JobFence& dependency,
                              const SceneCullingParameters& parameters, SceneCullingOutput& output)
{
    int32_t lists = 0;
    // The combined fence is told this number up front, so the test must match the one that skips
    // lists in the loop below.
    for (const CullingRendererList& list : parameters.lists)
        lists += list.count != 0 ? 1 : 0;
    // Cleared first, so that a list skipped as empty reads as nothing visible even when the output
    // is reused.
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
        // Room for every node, since a range may keep all of its nodes.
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
    const RendererNode* nodes = job->list->nodes;
    const AABB* bounds = job->list->bounds;
    CullingIndexList list;
    // Writing from the range's own start index keeps parallel ranges apart. The later filters then
    // shrink the same stretch in place.
    list.indices = job->visible->indices.data() + r.startIndex;
    list.count = FilterRangeByLayerAndLOD(parameters, nodes, int32_t(r.startIndex),
                                          int32_t(r.startIndex + r.elementCount), list.indices);
    CullListByPlanes(parameters, bounds, list);
    CullListByLayerDistance(parameters, nodes, bounds, list);
    // The callback's count is clamped, so it can neither go negative nor reach into the next
    // range.
    if (parameters.customCull != nullptr)
        list.count = std::clamp(parameters.customCull(nodes, bounds, list.indices, list.count,
                                                      parameters.customCullUserData),
                                0, list.count);
    job->rangeResults[range] = list.count;
}

void CompactNodeRanges(void* jobData)
{
    auto* job = static_cast<SceneNodeCullingJob*>(jobData);
    job->visible->count =
        CompactRangeResults(job->visible->indices.data(), job->ranges, job->rangeResults, job->rangeCount);
    QuarnDelete(job, kMemTempJobAlloc);
}

// Ranges starting at 0, 256 and 512 with 10, 5 and 7 results move to 0, 10 and 15, giving 22. The
// ranges must be in ascending order, so that a move never overwrites results still to be read.
// Source and target can overlap, hence memmove.
int32_t CompactRangeResults(int32_t* indices, const JobRange* ranges, const int32_t* results, int32_t count)
{
    int32_t total = count > 0 ? results[0] : 0;
    for (int32_t range = 1; range < count; ++range)
    {
        std::memmove(indices + total, indices + ranges[range].startIndex, size_t(results[range]) * sizeof(int32_t));
        total += results[range];
    }
    return total;
}
