// The scene-node culling jobs: each non-empty renderer list of a cull is split into ranges that the node
// filters test in parallel (layer mask, renderer present and enabled, LOD, the culling planes, the layer cull
// distance), and the per-range results are compacted into the list's visible indices, ascending.
#pragma once

#include <cstdint>

#include "Runtime/Camera/Rendering/Culling/CullingParameters.h"
#include "Runtime/Core/Jobs/JobFence.h"
#include "Runtime/Core/Jobs/JobRanges.h"

/// Nodes per job that the ranges are sized by.
inline constexpr int32_t kSceneCullingNodesPerJob = 256;

/// One list's job data.
struct SceneNodeCullingJob
{
    const SceneCullingParameters* parameters = nullptr;
    const CullingRendererList* list = nullptr;
    SceneCullingOutput::VisibleList* visible = nullptr;
    int32_t listIndex = 0;
    JobRange ranges[kMaxJobRanges];
    int32_t rangeCount = 0;
    int32_t rangeResults[kMaxJobRanges] = {};
};

/// Schedules the jobs of every non-empty list after `dependency`; `groupFence` then stands for all of them.
/// Without a non-empty list nothing is scheduled and the fence stays empty.
void ScheduleSceneNodeCulling(JobFence& groupFence, const JobFence& dependency,
                              const SceneCullingParameters& parameters, SceneCullingOutput& output);
/// The for-each job: tests range `range` of the list.
void CullNodeRange(void* jobData, uint32_t range);
/// The completion: moves every range's results behind the ones before it and frees the job data.
void CompactNodeRanges(void* jobData);
/// Moves the results of ranges 1..count-1 (each written from its range's first index) behind those of range
/// 0; the total.
int32_t CompactRangeResults(int32_t* indices, const JobRange* ranges, const int32_t* results, int32_t count);
