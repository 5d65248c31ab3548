/*
 * Keeps the scene culling hooks and handles set-up and teardown of one camera's culling results.
 */
#include "Runtime/Camera/Rendering/Culling/CullResults.h"

#include "Runtime/Camera/Rendering/Culling/ShadowCullData.h"
#include "Runtime/Core/Jobs/JobSystem.h"

namespace
{
SceneCullingHooks gSceneCullingHooks;
} // namespace

void SetSceneCullingHooks(const SceneCullingHooks* hooks)
{
    // Copied, so the caller's table need not outlive this call; null restores the empty hooks.
    gSceneCullingHooks = hooks != nullptr ? *hooks : SceneCullingHooks{};
}

const SceneCullingHooks& GetSceneCullingHooks()
{
    return gSceneCullingHooks;
}

CullResults::CullResults()
{
    // The header gives these arrays no memory label, so each is replaced by one that has it.
    for (dynamic_array<BaseRenderer*>& list : renderersByType)
        list = dynamic_array<BaseRenderer*>(kMemTempJobAlloc);
}

CullResults::~CullResults()
{
    // Must come first: jobs may still use the records freed below, and the shadowed lights' fences
    // live inside them.
    SyncJobs();
    for (ShadowedLight* shadowed : shadowedLights)
        QuarnDelete(shadowed, kMemTempAlloc);
    shadowedLights.clear();
    if (shadowCullData != nullptr)
        QuarnDelete(shadowCullData, kMemTempAlloc);
    shadowCullData = nullptr;
    activeLights.Release();
}

void CullResults::SyncJobs()
{
    SyncJobFence(dependencyFence);
    SyncJobFence(sceneCullingFence);
    SyncJobFence(sortingFence);
    SyncJobFence(lightRankingFence);
    SyncJobFence(shadowCullFence);
    for (ShadowedLight* shadowed : shadowedLights)
        SyncJobFence(shadowed->cullingFence);
}
