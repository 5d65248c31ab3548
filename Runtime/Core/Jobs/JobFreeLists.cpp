// Process-wide free lists shared by every job queue: groups and job nodes are reused, not freed, until the
// last queue is gone.
#include "Runtime/Core/Jobs/JobFreeLists.h"

#include <new>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Threads/LockFreeStack.h"

namespace
{
LockFreeStack g_HandleFreeList;
LockFreeStack g_JobNodeFreeList;
std::atomic<int32_t> g_QueueUsers{0};

// Recycled nodes may still be read by a thread holding a stale stack head: write them atomically.
inline void StoreNext(LockFreeNode* node, LockFreeNode* next)
{
    __atomic_store_n(&node->next, next, __ATOMIC_RELAXED);
}

inline void StorePayload(LockFreeQueueNode* node, int i, void* value)
{
    __atomic_store_n(&node->payload[i], value, __ATOMIC_RELAXED);
}
} // namespace

JobGroup* AcquireJobGroup()
{
    LockFreeQueueNode* handle = static_cast<LockFreeQueueNode*>(g_HandleFreeList.Pop());
    JobGroup* group;
    if (handle != nullptr)
    {
        group = static_cast<JobGroup*>(__atomic_load_n(&handle->payload[0], __ATOMIC_RELAXED));
    }
    else
    {
        handle = static_cast<LockFreeQueueNode*>(
            AllocateLabelled(sizeof(LockFreeQueueNode), 16, kMemThread, kAllocateOptionNone, "", __LINE__));
        void* memory = AllocateLabelled(sizeof(JobGroup), alignof(JobGroup), kMemThread, kAllocateOptionNone, "", __LINE__);
        if (handle == nullptr || memory == nullptr)
        {
            FreeLabelled(handle, kMemThread);
            FreeLabelled(memory, kMemThread);
            ErrorString("Job system: out of memory for a job group");
            return nullptr;
        }
        group = new (memory) JobGroup();
        StorePayload(handle, 0, group);
    }
    StorePayload(handle, 1, nullptr);
    StorePayload(handle, 2, nullptr);
    StoreNext(handle, nullptr);
    group->handle = handle;
    return group;
}

void RecycleJobGroupHandle(LockFreeQueueNode* handle)
{
    g_HandleFreeList.Push(handle);
}

JobNode* AcquireJobNode()
{
    JobNode* node = static_cast<JobNode*>(g_JobNodeFreeList.Pop());
    if (node != nullptr)
        return node;
    void* memory = AllocateLabelled(sizeof(JobNode), alignof(JobNode), kMemThread, kAllocateOptionNone, "", __LINE__);
    if (memory == nullptr)
    {
        ErrorString("Job system: out of memory for a job");
        return nullptr;
    }
    // Default-initialised: the link is written atomically, like every later write of it.
    JobNode* created = new (memory) JobNode;
    StoreNext(created, nullptr);
    created->function = nullptr;
    created->userData = nullptr;
    created->index = 0;
    created->group = nullptr;
    return created;
}

void RecycleJobNode(JobNode* node)
{
    g_JobNodeFreeList.Push(node);
}

void RegisterJobQueueUser()
{
    g_QueueUsers.fetch_add(1, std::memory_order_acq_rel);
}

bool UnregisterJobQueueUser()
{
    return g_QueueUsers.fetch_sub(1, std::memory_order_acq_rel) == 1;
}

void ReleaseJobFreeLists()
{
    LockFreeNode* handle = g_HandleFreeList.PopAll();
    while (handle != nullptr)
    {
        LockFreeNode* next = handle->next;
        JobGroup* group = static_cast<JobGroup*>(static_cast<LockFreeQueueNode*>(handle)->payload[0]);
        QuarnDelete(group, kMemThread);
        FreeLabelled(handle, kMemThread);
        handle = next;
    }
    LockFreeNode* node = g_JobNodeFreeList.PopAll();
    while (node != nullptr)
    {
        LockFreeNode* next = node->next;
        FreeLabelled(node, kMemThread);
        node = next;
    }
}
