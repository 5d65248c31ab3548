#include "Runtime/Camera/Rendering/Culling/CullResults.h"

#include "Runtime/Core/Jobs/JobSystem.h"

namespace
{
SceneCullingHooks gSceneCullingHooks;
} // namespace

void SetSceneCullingHooks(const SceneCullingHooks* hooks)
{
    gSceneCullingHooks = hooks != nullptr ? *hooks : SceneCullingHooks{};
}

const SceneCullingHooks& GetSceneCullingHooks()
{
    return gSceneCullingHooks;
}

CullResults::CullResults()
{
    for (dynamic_array<BaseRenderer*>& list : renderersByType)
        list = dynamic_array<BaseRenderer*>(kMemTempJobAlloc);
}

CullResults::~CullResults()
{
    SyncJobs();
}

void CullResults::SyncJobs()
{
    SyncJobFence(dependencyFence);
    SyncJobFence(sceneCullingFence);
    SyncJobFence(sortingFence);
    SyncJobFence(lightRankingFence);
}
