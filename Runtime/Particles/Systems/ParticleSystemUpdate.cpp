// The per-frame update of every particle system: the class-wide update list, the two player-loop hooks that
// prepare and schedule one job per system and finish the frame, the synchronisation point every reader of
// particle data goes through, and the world-collision query budget.
#include <algorithm>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Callbacks/EngineEventCallbacks.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Messages/NativeMessages.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Particles/Modules/CollisionModule.h"
#include "Runtime/Particles/Modules/InitialModule.h"
#include "Runtime/Particles/Renderer/ParticleSystemRenderer.h"
#include "Runtime/Particles/Systems/ParticleFrameArray.h"
#include "Runtime/Particles/Systems/ParticleSystem.h"
#include "Runtime/Particles/Systems/ParticleSystemState.h"
#include "Runtime/Player/Loop/PlayerLoopHooks.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
/// Systems updated each frame, with the fences of this frame's two job groups.
struct ParticleSystemUpdateList
{
    // Each listed system stores its position here in m_UpdateListIndex, so any change of order
    // must update that index too. Removal fills the gap with the last entry, so the order is not
    // stable.
    dynamic_array<ParticleSystem*> systems{kMemDynamicArray};
    /// The group of systems with an enabled collision module.
    JobFence collisionFence;
    // The group without collision, which may still be running after BeginUpdateAll returns;
    // SyncJobs waits for it.
    JobFence fence;
    /// The render thread's fence the geometry jobs inserted; 0 for none.
    uint32_t renderFence = 0;
    // Set by BeginUpdateAll and cleared by SyncJobs after FinishUpdate has run on the listed
    // systems, so it marks finishing still to do and not just running jobs.
    bool jobsInFlight = false;
};

// Null before InitializeClass and after CleanupClass; the update functions return early then.
ParticleSystemUpdateList* g_UpdateList = nullptr;
// Borrowed, not copied: the clock must outlive its use here, and setting null goes back to the
// TimeManager.
const ParticleClock* g_ClockOverride = nullptr;

/// Up to this many systems the job arrays live on the stack.
constexpr size_t kStackJobEntries = 124;
/// Up to this many systems the collision budget's list lives on the stack.
constexpr size_t kStackBudgetEntries = 248;
/// Larger job arrays keep list order.
constexpr size_t kMaxSortedEntries = 64;

// Resets the fence to 0 after the wait, so a second call in the same frame returns at once.
// Without a graphics device the fence is dropped with no wait.
void WaitForRenderFence()
{
    if (g_UpdateList == nullptr || g_UpdateList->renderFence == 0)
        return;
    if (IsGfxDeviceCreated())
        GetGfxDevice().WaitForCpuFence(g_UpdateList->renderFence);
    g_UpdateList->renderFence = 0;
}

/// Schedules one group; without a job system its jobs run here at once.
void ScheduleGroup(JobFence& fence, JobBatchEntry* entries, size_t count, uint32_t flags)
{
    if (count == 0)
        return;
    // Puts the systems with the most particles first: counts 10, 500, 80 are handed over as 500,
    // 80, 10. Only the job entries move, so the update list and its stored indices stay valid.
    if (count <= kMaxSortedEntries)
        std::sort(entries, entries + count,
                  [](const JobBatchEntry& a, const JobBatchEntry& b)
                  {
                      return static_cast<ParticleSystem*>(a.userData)->GetParticleCount() >
                             static_cast<ParticleSystem*>(b.userData)->GetParticleCount();
                  });
    // The fence is left untouched on this path, which is why the callers test IsEmpty before they
    // sync.
    if (GetJobQueue() == nullptr)
    {
        for (size_t i = 0; i < count; ++i)
            entries[i].function(entries[i].userData);
        return;
    }
    ScheduleJobBatch(fence, entries, uint32_t(count), flags);
}

void RunBothHooks()
{
    ParticleSystem::BeginUpdateAll();
    ParticleSystem::EndUpdateAll();
}

// Syncs first, so the batch is prepared from finished particle data and not beside the update
// jobs.
void RenderAfterCull(BaseRenderer* const* renderers, int count, Camera* camera)
{
    ParticleSystem::SyncJobs();
    ParticleSystemRenderer::PrepareBatch(renderers, count, camera);
}

void HandleTransformChanged(Object* receiver, int32_t, MessageArgument* argument)
{
    if (argument != nullptr)
        static_cast<ParticleSystem*>(receiver)->OnTransformChanged(uint32_t(argument->value.intValue));
}

/// The emitting mesh changed: the jobs reading its triangles finish first.
void HandleMeshModified(Object* receiver, int32_t, MessageArgument*)
{
    ParticleSystem::SyncJobs();
    static_cast<ParticleSystem*>(receiver)->GetShapeModule().BuildTriangleTable();
}

// The sync has to come before ForgetMesh, since a job still in flight could be reading the shape
// module's mesh data.
void HandleMeshDeleted(Object* receiver, int32_t, MessageArgument*)
{
    ParticleSystem::SyncJobs();
    static_cast<ParticleSystem*>(receiver)->GetShapeModule().ForgetMesh();
}
} // namespace

// May run more than once: the list and the cull callback are created only the first time, and the
// loop hooks are simply assigned again.
void ParticleSystem::InitializeClass()
{
    if (g_UpdateList == nullptr)
    {
        g_UpdateList = new ParticleSystemUpdateList();
        g_UpdateList->systems.reserve(32);
        GetEngineEventCallbacks().prepareRenderersOfType[8].Register(&RenderAfterCull);
    }
    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    hooks.particlesBeginUpdate = &BeginUpdateAll;
    hooks.particlesEndUpdate = &EndUpdateAll;
    // Unregistering first keeps a repeated call from leaving RunBothHooks registered twice.
    GetEngineEventCallbacks().graphicsCleanup.Unregister(&RunBothHooks);
    GetEngineEventCallbacks().graphicsCleanup.Register(&RunBothHooks);
    if (IsMessageHandlerRegistrationOpen())
    {
        AddComponentMessageHandler(kClassID, kOnTransformChanged, &HandleTransformChanged,
                                   kOnTransformChanged.parameterKind);
        AddComponentMessageHandler(kClassID, kOnDidModifyMesh, &HandleMeshModified, kOnDidModifyMesh.parameterKind);
        AddComponentMessageHandler(kClassID, kOnDidModifyMeshDelete, &HandleMeshDeleted,
                                   kOnDidModifyMeshDelete.parameterKind);
    }
}

void ParticleSystem::CleanupClass()
{
    if (g_UpdateList == nullptr)
        return;
    // Both groups must end before the list is deleted, because their fences live inside it and the
    // jobs hold pointers to the systems.
    SyncJobFence(g_UpdateList->fence);
    SyncJobFence(g_UpdateList->collisionFence);
    // With the index back at -1 a later RemoveFromUpdateList does nothing, and AddToUpdateList can
    // list the system again in a new list.
    for (ParticleSystem* system : g_UpdateList->systems)
        system->m_UpdateListIndex = -1;
    GetEngineEventCallbacks().prepareRenderersOfType[8].Unregister(&RenderAfterCull);
    delete g_UpdateList;
    g_UpdateList = nullptr;
}

void ParticleSystem::SetClockOverride(const ParticleClock* clock)
{
    g_ClockOverride = clock;
}

// An override replaces the whole clock, not single values. With neither an override nor a
// TimeManager the result is a default ParticleClock.
ParticleClock ParticleSystem::GetClock()
{
    if (g_ClockOverride != nullptr)
        return *g_ClockOverride;
    ParticleClock clock;
    if (TimeManager* time = GetTimeManager())
    {
        clock.deltaTime = time->GetDeltaTime();
        clock.fixedDeltaTime = time->GetFixedTimestep();
        clock.time = time->GetCurTime();
        clock.sceneTime = time->GetTimeSinceSceneLoad();
    }
    return clock;
}

size_t ParticleSystem::GetUpdateListSize()
{
    return g_UpdateList != nullptr ? g_UpdateList->systems.size() : 0;
}

// The list must exist and the index must be below GetUpdateListSize; neither is tested here.
ParticleSystem* ParticleSystem::GetUpdateListEntry(size_t index)
{
    return g_UpdateList->systems[index];
}

void ParticleSystem::SetRenderFence(uint32_t fence)
{
    if (g_UpdateList != nullptr)
        g_UpdateList->renderFence = fence;
}

// Safe to call for a system already listed: it keeps its place, and only the room for particles is
// reserved again.
void ParticleSystem::AddToUpdateList()
{
    if (g_UpdateList == nullptr)
        return;
    if (m_UpdateListIndex < 0)
    {
        m_UpdateListIndex = int32_t(g_UpdateList->systems.size());
        g_UpdateList->systems.push_back(this);
    }
    // A negative maximum counts as 0, as the cast to size_t would otherwise make it huge. With a
    // maximum of 1000 and an estimate of 250, room for 250 is reserved.
    const size_t maximum = size_t(std::max(m_InitialModule->maxNumParticles, 0));
    m_Particles->Reserve(std::min(maximum, EstimateMaxParticles()));
}

// Removes in constant time by moving the last system into the gap: taking B out of A, B, C, D
// leaves A, D, C. A loop that removes its current entry must therefore look at the same index
// again.
void ParticleSystem::RemoveFromUpdateList()
{
    if (m_UpdateListIndex < 0 || g_UpdateList == nullptr)
        return;
    dynamic_array<ParticleSystem*>& systems = g_UpdateList->systems;
    ParticleSystem* last = systems.back();
    systems[size_t(m_UpdateListIndex)] = last;
    last->m_UpdateListIndex = m_UpdateListIndex;
    systems.pop_back();
    // Has to come last: when this system is itself the last entry, the line that updates the moved
    // system's index has just written to this one.
    m_UpdateListIndex = -1;
}

// Runs one system's step with the delta time and collision budget that BeginUpdateAll stored in
// it, so both must be set before the job is scheduled.
void ParticleSystem::UpdateJob(void* data)
{
    auto* system = static_cast<ParticleSystem*>(data);
    system->UpdateFunction(*system->m_Particles, false, false, system->m_CollisionBudget, system->m_DeltaTime);
}

void ParticleSystem::BeginUpdateAll()
{
    if (g_UpdateList == nullptr)
        return;
    const float dt = GetClock().deltaTime;
    if (dt == 0.0f)
        return;
    // The geometry jobs behind this fence must be done before the systems are prepared and stepped
    // again.
    WaitForRenderFence();
    dynamic_array<ParticleSystem*>& systems = g_UpdateList->systems;
    for (size_t i = 0; i < systems.size();)
    {
        ParticleSystem* system = systems[i];
        if (system->m_GameObject != nullptr && system->m_GameObject->IsActive())
        {
            system->m_State->recordSubEmits = true;
            system->PrepareUpdate(false, dt);
            ++i;
        }
        else
            system->RemoveFromUpdateList();
    }
    g_UpdateList->jobsInFlight = true;
    const QualitySettings* quality = GetQualitySettingsPtr();
    // Comes after PrepareUpdate and before scheduling, because the jobs read the budgets. Without
    // quality settings the shared budget is 4.
    UpdateCollisionBudgets(quality != nullptr ? quality->GetCurrent().particleRaycastBudget : 4);

    const size_t count = systems.size();
    // Each array has room for all the systems, since every one of them may fall into the same
    // group.
    ParticleFrameArray<JobBatchEntry, kStackJobEntries> colliding(count), others(count);
    size_t collidingCount = 0, otherCount = 0;
    for (ParticleSystem* system : systems)
    {
        system->m_DeltaTime = dt;
        const JobBatchEntry entry{&UpdateJob, system};
        if (system->m_CollisionModule->GetEnabled())
            colliding.data[collidingCount++] = entry;
        else
            others.data[otherCount++] = entry;
    }
    ScheduleGroup(g_UpdateList->collisionFence, colliding.data, collidingCount, kJobFlagImmediate);
    ScheduleGroup(g_UpdateList->fence, others.data, otherCount, kJobFlagNormal);
    // The collision group is waited for here, so it is done when this function returns, while the
    // other group runs on until SyncJobs.
    if (!g_UpdateList->collisionFence.IsEmpty())
        SyncJobFence(g_UpdateList->collisionFence);
}

// Waits for the jobs, then finishes every system on the calling thread. Once that is done, further
// calls in the frame only check the render fence.
void ParticleSystem::SyncJobs()
{
    if (g_UpdateList == nullptr)
        return;
    if (g_UpdateList->jobsInFlight)
    {
        if (!g_UpdateList->fence.IsEmpty())
            SyncJobFence(g_UpdateList->fence);
        // jobsInFlight stays set on this path, so finishing is left to a later call with a nonzero
        // delta time.
        if (GetClock().deltaTime == 0.0f)
            return;
        // Finishing may list or unlist systems (a sub-emitter starting); walk by index.
        for (size_t i = 0; i < g_UpdateList->systems.size(); ++i)
            g_UpdateList->systems[i]->FinishUpdate();
        g_UpdateList->jobsInFlight = false;
    }
    WaitForRenderFence();
}

// Messages go out only after the sync, when the step's results are complete. Systems that have run
// out are unlisted in a second pass, so a stop requested by a message handler is already seen
// there.
void ParticleSystem::EndUpdateAll()
{
    SyncJobs();
    if (g_UpdateList == nullptr)
        return;
    dynamic_array<ParticleSystem*>& systems = g_UpdateList->systems;
    // Messages may destroy systems or change the list: walk by index, checking the bound each time.
    for (size_t i = 0; i < systems.size(); ++i)
    {
        ParticleSystem* system = systems[i];
        if (system->m_CollisionModule->collisionMessages && system->m_GameObject != nullptr &&
            system->m_GameObject->IsActive())
        {
            system->FlipCollisionEvents();
            system->SendCollisionMessages();
        }
    }
    for (size_t i = 0; i < systems.size();)
    {
        ParticleSystem* system = systems[i];
        ParticleSystemState& state = *system->m_State;
        // An empty system that may still emit stays listed; it stops only when stopEmitting is set
        // as well.
        if (system->m_Particles->GetCount() == 0 && state.playing && state.stopEmitting)
        {
            state.playing = false;
            system->RemoveFromUpdateList();
        }
        else
            ++i;
    }
}

// Gives each system its number of world queries for this frame. Low quality gets one per particle
// outside the shared budget; the higher qualities split raycastBudget, first in equal shares, then
// by handing what is left over to systems in list order.
void ParticleSystem::UpdateCollisionBudgets(int32_t raycastBudget)
{
    if (g_UpdateList == nullptr)
        return;
    dynamic_array<ParticleSystem*>& systems = g_UpdateList->systems;
    ParticleFrameArray<ParticleSystem*, kStackBudgetEntries> shared(systems.size());
    size_t sharedCount = 0;
    for (ParticleSystem* system : systems)
    {
        const CollisionModule& collision = *system->m_CollisionModule;
        const int32_t quality = collision.quality;
        if (quality != system->m_CollisionQuality)
        {
            // An interval of 4 lets a low-quality system take part every fifth frame: the
            // countdown runs 4, 3, 2, 1, 0 and it queries at 0. With an interval of 0 the
            // countdown stays at 0 and the system takes part every frame.
            system->m_CollisionInterval = system->m_CollisionCountdown = quality == CollisionModule::kLow ? 4 : 0;
            system->m_CollisionQuality = quality;
        }
        system->m_CollisionBudget = 0;
        const bool takesPart = collision.GetEnabled() && collision.type == CollisionModule::kWorld &&
                               system->m_CollisionCountdown == 0 && system->m_GameObject != nullptr &&
                               system->m_GameObject->IsActive();
        if (takesPart)
        {
            if (quality < CollisionModule::kMedium)
                system->m_CollisionBudget = int32_t(std::min<size_t>(system->GetParticleCount(), INT32_MAX));
            else
                shared.data[sharedCount++] = system;
        }
        // Counts down for systems that take no part as well, so a disabled module keeps its
        // rhythm.
        if (system->m_CollisionCountdown > 0)
            --system->m_CollisionCountdown;
        else
            system->m_CollisionCountdown = system->m_CollisionInterval;
    }
    if (sharedCount == 0)
        return;
    int64_t budget = raycastBudget;
    // Rounds down, so a budget of 2 for 5 systems gives shares of 0 and leaves both queries to the
    // second pass.
    const int64_t share = std::max<int64_t>(budget / int64_t(sharedCount), 0);
    auto countOf = [](const ParticleSystem* system)
    { return int64_t(std::min<size_t>(system->GetParticleCount(), INT32_MAX)); };
    // With a budget of 100 and particle counts of 10, 50 and 80 the share is 33: the systems get
    // 10, 33 and 33, and 24 queries remain.
    for (size_t i = 0; i < sharedCount; ++i)
    {
        const int64_t given = std::min(share, countOf(shared.data[i]));
        shared.data[i]->m_CollisionBudget = int32_t(given);
        // The clamp also turns a negative raycastBudget into 0, so the second pass cannot take
        // queries away.
        budget = std::max<int64_t>(budget - given, 0);
    }
    // Continuing that example, the 24 left go 0 to the first system, 17 to the second and 7 to the
    // third, ending at 10, 50 and 40. No system gets more queries than it has particles.
    for (size_t i = 0; i < sharedCount; ++i)
    {
        const int64_t more = std::min(countOf(shared.data[i]) - shared.data[i]->m_CollisionBudget, budget);
        shared.data[i]->m_CollisionBudget += int32_t(more);
        budget -= more;
    }
}
