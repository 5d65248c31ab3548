// Batch deletion: the deletion thread, its stream records and the main-thread batches.
//
// Record of one batch in the stream: int32 slot count (0 ends the thread), padding to the next multiple of
// 8, then slot count × 8 bytes of object pointers (null slots are skipped).
#include "Runtime/Objects/Lifecycle/BatchDelete.h"

#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Threads/ThreadedStreamBuffer.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Objects/Services/PersistentObjectHooks.h"

namespace
{
constexpr uint32_t kStreamSize = 0x100000;

struct BatchDeleteThreadRecord
{
    Thread thread;
    ThreadedByteStream stream;
};

/// Written by the main thread before the thread starts and after it was joined; the thread reads it only
/// in between.
BatchDeleteThreadRecord* gBatchDelete = nullptr;

DeleteBatchStatistics gStatistics = {0, 0};

void* BatchDeleteThreadMain(void*)
{
    ThreadedByteStream& stream = gBatchDelete->stream;
    for (;;)
    {
        const int32_t count = stream.ReadValue<int32_t>();
        if (count <= 0)
            break;
        Object** slots =
            static_cast<Object**>(stream.GetReadDataPointer(uint32_t(count) * uint32_t(sizeof(Object*)), 8));
        if (slots == nullptr)
            break;
        for (int32_t i = 0; i < count; ++i)
        {
            if (slots[i] != nullptr)
                Object::DestroyDetached(slots[i]);
        }
        stream.ReadReleaseData();
    }
    return nullptr;
}

/// Destroys the unregistered objects on the calling thread: used while no deletion thread runs.
void DestroySlotsHere(Object* const* slots, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
    {
        if (slots[i] != nullptr)
            Object::DestroyDetached(slots[i]);
    }
}

/// Writes the batch's record and publishes it to the deletion thread.
void SubmitSlots(Object* const* slots, int32_t count)
{
    ThreadedByteStream& stream = gBatchDelete->stream;
    const uint32_t bytes = uint32_t(count) * uint32_t(sizeof(Object*));
    if (!stream.WriteValue<int32_t>(count))
    {
        DestroySlotsHere(slots, count);
        return;
    }
    void* target = stream.GetWriteDataPointer(bytes, 8);
    if (target == nullptr)
    {
        // Cannot happen for a batch of at most 256 slots in a 1 MiB ring; destroy here rather than lose them.
        ErrorString("Batch deletion could not queue its objects; destroying them on the main thread");
        DestroySlotsHere(slots, count);
        return;
    }
    std::memcpy(target, slots, bytes);
    stream.WriteSubmitData();
}
} // namespace

void StartBatchDeleteThread()
{
    if (gBatchDelete != nullptr)
        return;
    BatchDeleteThreadRecord* record = QUARN_NEW(BatchDeleteThreadRecord, kMemGarbageCollector)();
    if (record == nullptr)
        return;
    record->stream.Create(ThreadedByteStream::kModeThreaded, kStreamSize);
    record->thread.SetName("BatchDeleteObjects");
    record->thread.SetPriority(kBelowNormalPriority);
    gBatchDelete = record;
    if (!record->thread.Run(&BatchDeleteThreadMain, nullptr, 0, -1))
    {
        ErrorString("Could not start the batch deletion thread; objects are destroyed on the main thread");
        gBatchDelete = nullptr;
        QuarnDelete(record, kMemGarbageCollector);
    }
}

void StopBatchDeleteThread()
{
    BatchDeleteThreadRecord* record = gBatchDelete;
    if (record == nullptr)
        return;
    record->stream.WriteValue<int32_t>(0);
    record->stream.WriteSubmitData();
    record->thread.WaitForExit(1);
    gBatchDelete = nullptr;
    record->stream.Destroy();
    QuarnDelete(record, kMemGarbageCollector);
}

bool IsBatchDeleteThreadRunning()
{
    return gBatchDelete != nullptr;
}

void OpenDeleteBatch(DeleteBatch& batch, int32_t count)
{
    batch.capacity = count < DeleteBatch::kMaxSlots ? (count > 0 ? count : 0) : DeleteBatch::kMaxSlots;
    batch.used = 0;
}

void AddToDeleteBatch(Object* object, DeleteBatch& batch)
{
    if (object == nullptr)
        return;
    if (object->IsPersistent())
    {
        const PersistentObjectHooks* hooks = GetPersistentObjectHooks();
        if (hooks != nullptr && hooks->detachInstanceID != nullptr)
            hooks->detachInstanceID(object->GetInstanceID(), true);
        Object::SetIsPersistent(object, false);
    }
    if (batch.used >= batch.capacity)
    {
        CommitDeleteBatch(batch);
        OpenDeleteBatch(batch, DeleteBatch::kMaxSlots);
    }
    batch.slots[batch.used] = object;
    batch.ids[batch.used] = object->GetInstanceID();
    ++batch.used;
}

void CommitDeleteBatch(DeleteBatch& batch)
{
    const int32_t capacity = batch.capacity;
    const int32_t used = batch.used < capacity ? batch.used : capacity;
    batch.capacity = 0;
    batch.used = 0;
    if (capacity <= 0)
        return;

    // The batch is copied out first: a release below may destroy further objects, which opens and commits
    // batches of its own before this one reaches the stream.
    Object* slots[DeleteBatch::kMaxSlots];
    LockInstanceIDMap();
    for (int32_t i = 0; i < used; ++i)
    {
        Object* object = batch.slots[i];
        // An object deleted since it was added (by an earlier slot's release, or listed twice) no longer
        // owns its ID: its slot stays empty.
        const InstanceID id = batch.ids[i];
        if (object != nullptr && id != 0 && Object::FindInstanceIDInMap(id) != object)
            object = nullptr;
        if (object != nullptr)
            Object::UnregisterDeletedObject(object);
        slots[i] = object;
    }
    for (int32_t i = used; i < capacity; ++i)
        slots[i] = nullptr;
    UnlockInstanceIDMap();

    ++gStatistics.batches;
    gStatistics.slots += capacity;
    if (gBatchDelete != nullptr)
        SubmitSlots(slots, capacity);
    else
        DestroySlotsHere(slots, capacity);
}

void DestroyObjectsByInstanceID(const InstanceID* ids, int32_t count)
{
    if (ids == nullptr)
        return;
    for (int32_t start = 0; start < count; start += DeleteBatch::kMaxSlots)
    {
        const int32_t chunk = count - start < DeleteBatch::kMaxSlots ? count - start : DeleteBatch::kMaxSlots;
        DeleteBatch batch;
        OpenDeleteBatch(batch, chunk);
        for (int32_t i = 0; i < chunk; ++i)
        {
            const InstanceID id = ids[start + i];
            batch.slots[i] = id != 0 ? Object::FindInstanceIDInMap(id) : nullptr;
            batch.ids[i] = id;
        }
        batch.used = chunk;
        CommitDeleteBatch(batch);
    }
}

DeleteBatchStatistics GetDeleteBatchStatistics()
{
    return gStatistics;
}
