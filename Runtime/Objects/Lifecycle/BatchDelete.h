// Batch deletion: objects are unregistered on the main thread in batches of up to 256 and their destructors
// and memory release run on the "BatchDeleteObjects" thread, fed through a threaded byte stream.
#pragma once

#include <cstdint>

#include "Runtime/Objects/Registry/ObjectTypes.h"

class Object;

/// One batch being filled on the main thread.
struct DeleteBatch
{
    static constexpr int32_t kMaxSlots = 256;

    /// Slot count of the batch's record (at most kMaxSlots); 0 for a batch that was never opened.
    int32_t capacity = 0;
    /// Slots filled so far.
    int32_t used = 0;
    /// The objects, and the instance ID each had when it was added: a slot whose ID no longer resolves to
    /// its object at the commit was deleted meanwhile and is skipped.
    Object* slots[kMaxSlots];
    InstanceID ids[kMaxSlots];
};

/// Starts the deletion thread (engine initialisation); nothing when it runs already.
void StartBatchDeleteThread();
/// Lets the deletion thread destroy everything queued, then ends and joins it (engine clean-up). Batches
/// committed afterwards are destroyed on the calling thread.
void StopBatchDeleteThread();
bool IsBatchDeleteThreadRunning();

/// Opens an empty batch of min(count, 256) slots; a count of 0 or below opens one without slots.
void OpenDeleteBatch(DeleteBatch& batch, int32_t count);
/// Detaches a persistent object from its file (recording its local ID as deleted), commits and reopens a
/// full batch with 256 slots, then puts the object into the next slot. Null is ignored.
void AddToDeleteBatch(Object* object, DeleteBatch& batch);
/// Unregisters every object of the batch under the instance-ID map lock and hands the batch to the
/// deletion thread; the batch is empty and closed afterwards.
void CommitDeleteBatch(DeleteBatch& batch);
/// Deletes the objects of these IDs in batches of at most 256; IDs that are not in the instance-ID map
/// are skipped (nothing is loaded). The objects keep their file mapping.
void DestroyObjectsByInstanceID(const InstanceID* ids, int32_t count);

/// Counters of the batches committed since program start (main thread), for diagnostics.
struct DeleteBatchStatistics
{
    int64_t batches;
    /// Sum of the committed batches' slot counts.
    int64_t slots;
};
DeleteBatchStatistics GetDeleteBatchStatistics();
