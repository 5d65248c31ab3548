#include "Runtime/Lighting/Culling/CullScene.h"

#include "Runtime/Core/Callbacks/EngineEventCallbacks.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Lighting/Culling/SceneNodeCulling.h"
#include "Runtime/Lighting/Scene/RendererScene.h"
#include "Runtime/Meshes/Renderer/Renderer.h"
#include "Runtime/Objects/Messages/NativeMessages.h"

namespace
{
/// The per-type sorting job: the renderer of each visible node into its record, the renderers asking for a
/// cull callback and those of the types with listeners into their lists.
struct VisibleSortingJob
{
    const SceneCullingParameters* parameters;
    CullResults* results;
};

void SortVisibleRenderers(void* userData)
{
    auto* job = static_cast<VisibleSortingJob*>(userData);
    CullResults& results = *job->results;
    const SceneCullingParameters& parameters = *job->parameters;
    size_t total = 0;
    for (const SceneCullingOutput::VisibleList& list : results.output.visible)
        total += size_t(list.count);
    results.visibleRenderers.resize_uninitialized(total);
    bool typeHasListeners[kRendererTypeCount];
    for (int type = 0; type < kRendererTypeCount; ++type)
        typeHasListeners[type] = GetEngineEventCallbacks().prepareRenderersOfType[type].count != 0;
    size_t record = 0;
    for (int n = 0; n < kCullListCount; ++n)
    {
        const SceneCullingOutput::VisibleList& list = results.output.visible[n];
        const RendererNode* nodes = parameters.lists[n].nodes;
        for (int32_t i = 0; i < list.count; ++i, ++record)
        {
            const RendererNode& node = nodes[list.indices[size_t(i)]];
            VisibleRenderer& visible = results.visibleRenderers[record];
            visible = VisibleRenderer{};
            visible.renderer = node.renderer;
            visible.lodFade = 0.0f;
            if (node.needsCullCallback != 0)
                results.cullCallbackRenderers.push_back(node.renderer);
            const uint8_t type = node.renderer->GetRendererKind();
            if (type < kRendererTypeCount && typeHasListeners[type])
                results.renderersByType[type].push_back(node.renderer);
        }
    }
    QuarnDelete(job, kMemTempJobAlloc);
}
} // namespace

void PrepareSceneCullingLists(SceneCullingParameters& parameters)
{
    Renderer::UpdateQueuedRenderers(false);
    RendererScene* scene = GetRendererScene();
    if (scene == nullptr)
        return;
    scene->RefreshDirtyBounds();
    parameters.lists[kCullStaticNodes] = {scene->GetBounds(), scene->GetNodes(), size_t(scene->GetStaticCount())};
    parameters.lists[kCullDynamicNodes] = {scene->GetDynamicBounds(), scene->GetDynamicNodes(),
                                           size_t(scene->GetDynamicCount())};
    parameters.lists[kCullSceneIntermediates] = {scene->GetIntermediateBounds(), scene->GetIntermediateNodes(),
                                                 size_t(scene->GetIntermediateCount())};
}

void CullScene(SceneCullingParameters& parameters, Camera& camera, CullResults& results)
{
    results.parameters = parameters;
    SceneCullingParameters& kept = results.parameters;
    ScheduleSceneNodeCulling(results.sceneCullingFence, results.dependencyFence, kept, results.output);
    auto* sorting = QUARN_NEW(VisibleSortingJob, kMemTempJobAlloc)(VisibleSortingJob{&kept, &results});
    if (GetJobQueue() != nullptr)
        ScheduleJobDepends(results.sortingFence, &SortVisibleRenderers, sorting, results.sceneCullingFence);
    else
        SortVisibleRenderers(sorting);
    SyncJobFence(results.sceneCullingFence);
    GetEngineEventCallbacks().visibilityDetermined.Invoke(results.output, kept);
    SyncJobFence(results.sortingFence);
    for (int type = 0; type < kRendererTypeCount; ++type)
        if (!results.renderersByType[type].empty())
            GetEngineEventCallbacks().prepareRenderersOfType[type].Invoke(
                results.renderersByType[type].data(), int(results.renderersByType[type].size()), &camera);

    RendererScene* scene = GetRendererScene();
    if (scene != nullptr)
        scene->SetStructureLocked(true);
    for (size_t i = 0; i < results.cullCallbackRenderers.size(); ++i)
        if (auto* renderer = dynamic_cast<Renderer*>(results.cullCallbackRenderers[i]))
        {
            MessageArgument none;
            renderer->SendNativeMessage(kOnWillRenderObject, none);
        }
    if (scene != nullptr)
        scene->SetStructureLocked(false);

    for (VisibleRenderer& visible : results.visibleRenderers)
    {
        BaseRenderer* renderer = visible.renderer;
        visible.worldMatrix = renderer->GetWorldMatrix();
        visible.worldBounds = renderer->GetWorldAABB();
        visible.transformType = renderer->GetTransformType();
    }
}

void InstallSceneCullingHooks()
{
    static const SceneCullingHooks hooks{&PrepareSceneCullingLists, &CullScene};
    SetSceneCullingHooks(&hooks);
}
