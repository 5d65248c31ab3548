// LoadOperation: the loading-thread batch, the per-object queueing and the budgeted integration.
#include "Runtime/Loading/Operations/LoadOperation.h"

#include <chrono>

#include "Runtime/Objects/Registry/ClassTable.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Serialize/PersistentManager/PersistentManager.h"

namespace
{
/// Classes integrated as soon as they are loaded: animation clips, textures and meshes.
constexpr ClassIDType kEarlyIntegratedClasses[] = {ClassIDOf("AnimationClip"), ClassIDOf("Texture"), ClassIDOf("Mesh")};

// Matches derived classes too, so a class derived from Texture counts as a texture.
bool IsEarlyIntegrated(ClassIDType classID)
{
    for (ClassIDType base : kEarlyIntegratedClasses)
        if (IsDerivedFromClassID(classID, base))
            return true;
    return false;
}

/// Whole milliseconds since `start`.
int64_t ElapsedMs(std::chrono::steady_clock::time_point start)
{
    // The cast truncates: 1.9 ms reads as 1, so a budget of 2 ms still admits another object.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}
} // namespace

// The first upload chunk holds 16384 / 24 = 682 entries, with 16 bytes left over.
LoadOperation::LoadOperation()
    : m_ObjectQueue(sizeof(InstanceID), kObjectQueueChunkBytes, kMemSerialization),
      m_UploadQueue(sizeof(UploadEntry), kUploadQueueChunkBytes, kMemSerialization)
{
}

LoadOperation::~LoadOperation() = default;

void LoadOperation::InitializeProgress(LoadProgress& progress, float total)
{
    // The record keeps pointers into this operation, so it must not be used after the operation is
    // gone; both callers keep it on the stack of Perform.
    progress.progress = &m_LoadingProgress;
    progress.scale = kLoadingProgressShare;
    progress.total = total;
    progress.done = 0.0f;
    progress.AddCallback(&OnObjectLoaded, this);
}

void LoadOperation::OnObjectLoaded(Object* object, void* operation)
{
    LoadOperation& self = *static_cast<LoadOperation*>(operation);
    self.SetProgress(self.m_LoadingProgress);
    // A null object still moves the published progress, but there is nothing to queue.
    if (object == nullptr)
        return;
    const LoadingServices& services = GetLoadingServices();
    if (services.getPendingUpload != nullptr)
    {
        const PendingUploadFence fence = services.getPendingUpload(*object);
        if (fence.value != 0)
        {
            const UploadEntry entry{fence.record, fence.value, object->GetInstanceID(), 0};
            self.m_UploadQueue.Push(&entry);
            // An object with an upload in flight goes to the upload queue only; in the object
            // queue it would be integrated without waiting for its fence.
            return;
        }
    }
    if (IsEarlyIntegrated(object->GetClassID()))
    {
        const InstanceID id = object->GetInstanceID();
        self.m_ObjectQueue.Push(&id);
    }
}

void LoadOperation::CollectObjectsAwaitingIntegration()
{
    PersistentManager* persistent = GetPersistentManagerPtr();
    if (persistent == nullptr)
        return;
    dynamic_array<InstanceID> waiting(kMemSerialization);
    persistent->PostThreadedObjectIDs(waiting);
    for (InstanceID id : waiting)
        m_ObjectQueue.Push(&id);
}

void LoadOperation::Perform()
{
    const LoadingServices& services = GetLoadingServices();
    if (services.countProceduralLoad != nullptr)
        services.countProceduralLoad();
    if (PersistentManager* persistent = GetPersistentManagerPtr())
    {
        LoadProgress progress;
        InitializeProgress(progress, float(m_ObjectsToLoad.size()));
        persistent->Lock();
        persistent->LoadObjectBatch(m_ObjectsToLoad.data(), int32_t(m_ObjectsToLoad.size()), progress);
        // Objects that the callback did not queue by class or upload are picked up here, after the
        // batch and under the same lock.
        CollectObjectsAwaitingIntegration();
        persistent->Unlock();
    }
    m_ObjectsToLoad = dynamic_array<InstanceID>(kMemDynamicArray);
    SetProgress(1.0f);
}

bool LoadOperation::IntegrateOne(InstanceID id)
{
    PersistentManager* persistent = GetPersistentManagerPtr();
    if (persistent == nullptr)
        return true;
    // Only tries the lock, so the main thread does not stall while another thread holds it; the
    // caller keeps the entry and tries again in a later call.
    if (!persistent->GetIntegrationMutex().TryLock())
        return false;
    // Releases the integration lock.
    persistent->IntegrateThreadedObject(id);
    return true;
}

// The budget is checked before each object, so one slow object can overrun it. With a budget of 0
// nothing is integrated, and the result is true only if both queues were already empty and no
// procedural work is pending.
bool LoadOperation::CanIntegrate(int32_t budgetMs)
{
    const auto start = std::chrono::steady_clock::now();
    const LoadingServices& services = GetLoadingServices();
    InstanceID id = kInstanceIDNone;
    while (ElapsedMs(start) < budgetMs && m_ObjectQueue.Front(&id))
    {
        if (!IntegrateOne(id))
            return false;
        // Removed only after IntegrateOne succeeded, so an object refused by the lock stays at the
        // front.
        m_ObjectQueue.PopFront();
    }
    UploadEntry entry{};
    while (ElapsedMs(start) < budgetMs && m_UploadQueue.Front(&entry))
    {
        // Uploads are taken strictly in queue order: one unfinished fence at the front holds back
        // the entries behind it until a later call.
        if (services.isUploadFinished != nullptr && !services.isUploadFinished(PendingUploadFence{entry.fence, entry.value}))
            return false;
        if (!IntegrateOne(entry.instanceID))
            return false;
        m_UploadQueue.PopFront();
    }
    // The loops also end when the time runs out, so the queues are checked again before completion
    // is reported.
    if (!m_ObjectQueue.IsEmpty() || !m_UploadQueue.IsEmpty())
        return false;
    if (services.hasPendingProceduralWork != nullptr)
        return !services.hasPendingProceduralWork();
    return true;
}

void LoadOperation::CompleteOnMainThread()
{
    m_ObjectQueue.Free();
    m_UploadQueue.Free();
}
