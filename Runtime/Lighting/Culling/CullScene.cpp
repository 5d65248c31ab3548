/*
 * Turns a camera's renderer lists into the results that rendering reads: visible indices, renderer
 * records, callback lists and lights. PrepareSceneCullingLists gathers the shared lists, and
 * CullScene adds the camera's own and starts the node culling with a sorting job chained behind
 * it. Jobs and calling thread share one CullResults, whose fences tell which part is ready.
 * Callbacks run on the calling thread between the syncs, and the transform data is copied only
 * after the last of them. Light ranking is left running when CullScene returns, under its own
 * fence.
 */
#include "Runtime/Lighting/Culling/CullScene.h"

#include <algorithm>
#include <vector>

#include "Runtime/Camera/Renderers/IntermediateRenderer.h"
#include "Runtime/Camera/Renderers/IntermediateRenderers.h"
#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/Camera/Rendering/Culling/ShadowCullData.h"
#include "Runtime/Core/Callbacks/EngineEventCallbacks.h"
#include "Runtime/Core/Jobs/JobRanges.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Lighting/Culling/SceneNodeCulling.h"
#include "Runtime/Lighting/Lightmaps/RendererLightmaps.h"
#include "Runtime/Lighting/Lights/LightCulling.h"
#include "Runtime/Camera/Rendering/Culling/RendererLightLists.h"
#include "Runtime/Lighting/Scene/RendererScene.h"
#include "Runtime/Meshes/Renderer/Renderer.h"
#include "Runtime/Objects/Messages/NativeMessages.h"

namespace
{
/// The per-type sorting job: the renderer of each visible node into its record, the renderers asking for a
/// cull callback and those of the types with listeners into their lists.
struct VisibleSortingJob
{
    // Neither pointer is owned. Both targets must outlive the job, which holds because CullScene
    // points it at the results' own copy of the parameters and syncs the sorting fence before
    // returning.
    const SceneCullingParameters* parameters;
    CullResults* results;
};

/// One range of a visible list: its nodes' records, and the positions of the nodes that go into the
/// cull-callback or per-type lists.
struct VisibleSortingRange
{
    // Which cull list the range belongs to. The start, count and noted positions below index that
    // list's visible indices, not its nodes.
    int32_t list = 0;
    int32_t start = 0;
    int32_t count = 0;
    // Where this range's records begin in visibleRenderers. Ranges cover separate slots, so their
    // jobs write without locking.
    size_t firstRecord = 0;
    std::vector<int32_t> noted;
};

// Shared by the range jobs. They only read it, except that each writes to the noted list of its
// own range, so the ranges vector must be complete before the jobs start.
struct VisibleSortingRanges
{
    const SceneCullingParameters* parameters = nullptr;
    CullResults* results = nullptr;
    bool typeHasListeners[kRendererTypeCount] = {};
    /// Whether any type has listeners: without any, a node's renderer is not read for its type.
    bool anyTypeHasListeners = false;
    std::vector<VisibleSortingRange> ranges;
};

/// Starts loading the lines of the renderer's dirty flags, world matrix, bounds and transform type (under 100
/// bytes from just before the matrix): touching every 48 bytes reaches each line they span.
inline void PrefetchTransformBlock(const BaseRenderer* renderer)
{
    const char* block = static_cast<const char*>(renderer->GetTransformBlockAddress());
    __builtin_prefetch(block - 4);
    __builtin_prefetch(block + 44);
    // With a 64-byte matrix, a 24-byte AABB and the 4-byte type this is offset 91, the last byte
    // of the block.
    __builtin_prefetch(block + sizeof(Matrix4x4f) + sizeof(AABB) + sizeof(uint32_t) - 1);
}

void SortVisibleRange(void* userData, uint32_t index)
{
    auto& all = *static_cast<VisibleSortingRanges*>(userData);
    VisibleSortingRange& range = all.ranges[index];
    const SceneCullingOutput::VisibleList& list = all.results->output.visible[range.list];
    const RendererNode* nodes = all.parameters->lists[range.list].nodes;
    VisibleRenderer* records = all.results->visibleRenderers.data() + range.firstRecord;
    for (int32_t i = 0; i < range.count; ++i)
    {
        const int32_t position = range.start + i;
        const RendererNode& node = nodes[list.indices[size_t(position)]];
        // The matrix, bounds and transform type are copied in after the cull-callback messages.
        VisibleRenderer& record = records[i];
        record.renderer = node.renderer;
        record.lodFade = 0.0f;
        record.litByOutsideLights = false;
        // Noted without looking at the type. SortVisibleRenderers tests the type again when
        // merging, so such a renderer can end up in both the callback list and a type list.
        if (node.needsCullCallback != 0)
            range.noted.push_back(position);
        else if (all.anyTypeHasListeners)
        {
            const uint8_t type = node.renderer->GetRendererKind();
            if (type < kRendererTypeCount && all.typeHasListeners[type])
                range.noted.push_back(position);
        }
    }
}

// Sizes the record array, cuts each visible list into ranges, fills the records in parallel and
// then merges the noted positions on one thread. It must run after node culling, as the visible
// counts are final only then.
void SortVisibleRenderers(void* userData)
{
    auto* job = static_cast<VisibleSortingJob*>(userData);
    CullResults& results = *job->results;
    VisibleSortingRanges all;
    all.parameters = job->parameters;
    all.results = &results;
    // The pointers have been copied out, so the job data can go now. CullScene allocates it and
    // never touches it again.
    QuarnDelete(job, kMemTempJobAlloc);
    size_t total = 0;
    for (const SceneCullingOutput::VisibleList& list : results.output.visible)
        total += size_t(list.count);
    // Sized once, before any range takes a pointer into the array. The memory starts
    // uninitialized: the ranges write the renderer and fade fields, and CullScene fills in the
    // transform fields later.
    results.visibleRenderers.resize_uninitialized(total);
    for (int type = 0; type < kRendererTypeCount; ++type)
    {
        // Read once up front, so that the range jobs and the merge below decide by the same
        // answer.
        all.typeHasListeners[type] = GetEngineEventCallbacks().prepareRenderersOfType[type].count != 0;
        all.anyTypeHasListeners = all.anyTypeHasListeners || all.typeHasListeners[type];
    }
    size_t firstRecord = 0;
    for (int n = 0; n < kCullListCount; ++n)
    {
        const int32_t count = results.output.visible[n].count;
        JobRange ranges[kMaxJobRanges];
        const int32_t rangeCount = count > 0 ? CalculateJobRanges(ranges, count, kVisibleSortingNodesPerJob) : 0;
        for (int32_t r = 0; r < rangeCount; ++r)
        {
            VisibleSortingRange& range = all.ranges.emplace_back();
            range.list = n;
            range.start = int32_t(ranges[r].startIndex);
            range.count = int32_t(ranges[r].elementCount);
            // The offset counts the visible nodes of the lists before this one. With 1200 visible
            // in list 0, a range of list 1 that starts at position 500 writes from record 1700.
            range.firstRecord = firstRecord + size_t(range.start);
        }
        firstRecord += size_t(count);
    }
    // A single range is run directly, since handing it to a job would only add a wait.
    if (GetJobQueue() != nullptr && all.ranges.size() > 1)
    {
        JobFence fence;
        ScheduleJobForEach(fence, &SortVisibleRange, &all, uint32_t(all.ranges.size()));
        // The jobs use the local range data on this stack frame, so the function must not go on or
        // return before they finish.
        SyncJobFence(fence);
    }
    else
        for (uint32_t r = 0; r < uint32_t(all.ranges.size()); ++r)
            SortVisibleRange(&all, r);
    // The noted nodes in list and range order.
    for (const VisibleSortingRange& range : all.ranges)
    {
        // Merging on one thread makes the order of the callback lists independent of which range
        // job finished first.
        const SceneCullingOutput::VisibleList& list = results.output.visible[range.list];
        const RendererNode* nodes = all.parameters->lists[range.list].nodes;
        for (int32_t position : range.noted)
        {
            const RendererNode& node = nodes[list.indices[size_t(position)]];
            if (node.needsCullCallback != 0)
                results.cullCallbackRenderers.push_back(node.renderer);
            const uint8_t type = node.renderer->GetRendererKind();
            if (type < kRendererTypeCount && all.typeHasListeners[type])
                results.renderersByType[type].push_back(node.renderer);
        }
    }
}
} // namespace

void PrepareSceneCullingLists(SceneCullingParameters& parameters)
{
    // The queued updates and the dirty bounds are worked off before their lists are taken. The
    // lists hold raw pointers into the arrays, so those arrays must not be reallocated while a
    // cull is using them.
    Renderer::UpdateQueuedRenderers(false);
    const IntermediateRenderers& global = GetGlobalIntermediateRenderers();
    parameters.lists[kCullSceneIntermediates] = {global.GetBounds().data(), global.GetNodes().data(), global.GetCount()};
    RendererScene* scene = GetRendererScene();
    // Without a renderer scene the static and dynamic entries keep whatever the caller passed in.
    if (scene == nullptr)
        return;
    scene->RefreshDirtyBounds();
    parameters.lists[kCullStaticNodes] = {scene->GetBounds(), scene->GetNodes(), size_t(scene->GetStaticCount())};
    parameters.lists[kCullDynamicNodes] = {scene->GetDynamicBounds(), scene->GetDynamicNodes(),
                                           size_t(scene->GetDynamicCount())};
}

void CullScene(SceneCullingParameters& parameters, Camera& camera, CullResults& results)
{
    const IntermediateRenderers& own = camera.GetIntermediateRenderers();
    parameters.lists[kCullCameraIntermediates] = {own.GetBounds().data(), own.GetNodes().data(), own.GetCount()};
    // Copied only after the camera's own list has been entered. The jobs read this copy, which
    // lives as long as the results, and not the caller's structure.
    results.parameters = parameters;
    SceneCullingParameters& kept = results.parameters;
    ScheduleSceneNodeCulling(results.sceneCullingFence, results.dependencyFence, kept, results.output);
    // SortVisibleRenderers frees this on both paths, scheduled or called directly.
    auto* sorting = QUARN_NEW(VisibleSortingJob, kMemTempJobAlloc)(VisibleSortingJob{&kept, &results});
    if (GetJobQueue() != nullptr)
        ScheduleJobDepends(results.sortingFence, &SortVisibleRenderers, sorting, results.sceneCullingFence);
    else
        SortVisibleRenderers(sorting);
    if (kept.cullLights)
    {
        // Light culling reads the camera's values from the shadow cull data, which a cull without shadow
        // casters has not made.
        if (results.shadowCullData == nullptr)
        {
            results.shadowCullData = QUARN_NEW(ShadowCullData, kMemTempAlloc)();
            SetupShadowCullData(camera, camera.GetPosition(), results.replacementShader, results.replacementTag,
                                &kept, *results.shadowCullData);
        }
        // Set in both cases, because shadow cull data made earlier need not point at this copy of
        // the parameters.
        results.shadowCullData->sceneCullParameters = &kept;
        CullLights(kept, results);
    }
    SyncJobFence(results.sceneCullingFence);
    // Only node culling has to be finished here. The sorting job may still be reading the visible
    // indices, so listeners must leave the output unchanged.
    GetEngineEventCallbacks().visibilityDetermined.Invoke(results.output, kept);
    // The records, the type lists and the cull-callback list are complete only from here on.
    SyncJobFence(results.sortingFence);
    for (int type = 0; type < kRendererTypeCount; ++type)
        if (!results.renderersByType[type].empty())
            GetEngineEventCallbacks().prepareRenderersOfType[type].Invoke(
                results.renderersByType[type].data(), int(results.renderersByType[type].size()), &camera);

    RendererScene* scene = GetRendererScene();
    // The records and lists already hold raw renderer pointers, so the scene's structure is locked
    // while message handlers run.
    if (scene != nullptr)
        scene->SetStructureLocked(true);
    // An entry that is not a Renderer fails the cast and gets no message.
    for (size_t i = 0; i < results.cullCallbackRenderers.size(); ++i)
        if (auto* renderer = dynamic_cast<Renderer*>(results.cullCallbackRenderers[i]))
        {
            MessageArgument none;
            renderer->SendNativeMessage(kOnWillRenderObject, none);
        }
    if (scene != nullptr)
        scene->SetStructureLocked(false);

    // The renderers lie scattered in memory: their transform blocks are fetched a few records ahead.
    constexpr size_t kPrefetchAhead = 16;
    VisibleRenderer* records = results.visibleRenderers.data();
    const size_t recordCount = results.visibleRenderers.size();
    // Primes the first records, after which the main loop stays 16 ahead. With 40 records this
    // fetches 0 to 15, step 0 fetches 16 and step 23 fetches 39; the later steps have nothing left
    // to fetch.
    for (size_t i = 0; i < std::min(kPrefetchAhead, recordCount); ++i)
        PrefetchTransformBlock(records[i].renderer);
    for (size_t i = 0; i < recordCount; ++i)
    {
        if (i + kPrefetchAhead < recordCount)
            PrefetchTransformBlock(records[i + kPrefetchAhead].renderer);
        VisibleRenderer& visible = records[i];
        BaseRenderer* renderer = visible.renderer;
        // Read after the messages, so a change that a handler made to the transform block is the
        // one recorded.
        visible.worldMatrix = renderer->GetWorldMatrix();
        visible.worldBounds = renderer->GetWorldAABB();
        visible.transformType = renderer->GetTransformType();
    }

    // The lights of each visible renderer, ranked while the camera goes on to render.
    if (kept.cullLights)
    {
        LightmapBindings scene;
        GetCurrentLightmapBindings(scene);
        // Nothing here waits for the ranking fence. Whoever reads the light pairs and offsets must
        // sync it first, and the results must stay alive and keep their renderer and light arrays
        // unchanged until then.
        ScheduleRendererLightLists(results.lightRankingFence, kept.renderingPath, scene.probeTetrahedra,
                                   scene.probeCoefficients, results.visibleRenderers, results.activeLights,
                                   results.rendererLightPairs, results.rendererLightOffsets);
    }
}

void InstallSceneCullingHooks()
{
    // Static because the hooks are installed by address. Calling again installs the same table.
    static const SceneCullingHooks hooks{&PrepareSceneCullingLists, &CullScene};
    SetSceneCullingHooks(&hooks);
}
