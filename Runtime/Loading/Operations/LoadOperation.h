// LoadOperation: loads objects on the loading thread and hands them to the main thread in budgeted slices
// through two lock-free queues: one of loaded objects, one of textures whose GPU upload is still in flight.
#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Loading/LoadingServices.h"
#include "Runtime/Loading/Preload/IntegrationQueue.h"
#include "Runtime/Loading/Preload/PreloadManagerOperation.h"
#include "Runtime/Objects/Registry/ObjectTypes.h"

struct LoadProgress;

class LoadOperation : public PreloadManagerOperation
{
public:
    /// First chunk sizes of the two queues.
    static constexpr size_t kObjectQueueChunkBytes = 4096;
    static constexpr size_t kUploadQueueChunkBytes = 16384;
    /// Share of the progress that the loading thread's part covers.
    static constexpr float kLoadingProgressShare = 0.9f;

    LoadOperation();
    ~LoadOperation() override;

    /// Loads the objects of GetObjectsToLoad, then queues every object waiting for integration.
    void Perform() override;
    /// Integrates queued objects while the budget lasts; true once both queues are empty and no procedural
    /// work is pending.
    bool CanIntegrate(int32_t budgetMs) override;
    /// Frees both queues.
    void CompleteOnMainThread() override;

    /// The objects the plain load reads; set by the creator before queueing.
    dynamic_array<InstanceID>& GetObjectsToLoad() { return m_ObjectsToLoad; }
    /// Entries still waiting in either queue.
    size_t GetQueuedCount() const { return m_ObjectQueue.GetCount() + m_UploadQueue.GetCount(); }

protected:
    /// A texture whose upload is in flight; the last 4 bytes are not used.
    struct UploadEntry
    {
        const void* fence;
        uint64_t value;
        InstanceID instanceID;
        uint32_t unused;
    };
    static_assert(sizeof(UploadEntry) == 24, "upload queue entries are 24 bytes");

    /// Sets the record up for a load: the operation's progress, the 0.9 share, `total` objects, and the
    /// per-object callback.
    void InitializeProgress(LoadProgress& progress, float total);
    /// Appends every object still waiting for integration to the object queue.
    void CollectObjectsAwaitingIntegration();
    /// The per-object callback (loading thread).
    static void OnObjectLoaded(Object* object, void* operation);

    /// The progress the loading thread's record writes; published after each object.
    float m_LoadingProgress = 0.0f;

private:
    /// Tries to take the integration lock and integrate one object; false when the lock is taken.
    static bool IntegrateOne(InstanceID id);

    dynamic_array<InstanceID> m_ObjectsToLoad{kMemDynamicArray};
    IntegrationQueue m_ObjectQueue;
    IntegrationQueue m_UploadQueue;
};
