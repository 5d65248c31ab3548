// Process-wide free lists shared by every job queue, each with a per-thread cache in front: groups and job
// nodes are reused, not freed, until the last queue is gone.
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

// Recycled nodes may still be read by a thread holding a stale stack or queue head: write them atomically.
// Release, because such a thread follows the link (with an acquire load) and reads the node it leads to,
// which this thread may know from elsewhere (its swap then fails, but the read must be ordered).
inline void StoreNext(LockFreeNode* node, LockFreeNode* next)
{
    __atomic_store_n(&node->next, next, __ATOMIC_RELEASE);
}

inline LockFreeNode* LoadNext(LockFreeNode* node)
{
    return __atomic_load_n(&node->next, __ATOMIC_RELAXED);
}

inline void StorePayload(LockFreeQueueNode* node, int i, void* value)
{
    __atomic_store_n(&node->payload[i], value, __ATOMIC_RELAXED);
}

/// A thread's own end of one process-wide free list: nodes it recycles gather here and go to the shared
/// list as one chain once there are kSpillCount of them; it takes nodes from its own recycled ones first,
/// then from a whole chain taken off the shared list in one step. Most acquisitions and releases so touch
/// no shared cache line.
class NodeCache
{
public:
    static constexpr uint32_t kSpillCount = 256;

    explicit NodeCache(LockFreeStack& shared) : m_Shared(shared) {}
    ~NodeCache() { Flush(); }
    NodeCache(const NodeCache&) = delete;
    NodeCache& operator=(const NodeCache&) = delete;

    LockFreeNode* Take()
    {
        if (LockFreeNode* node = m_Recycled)
        {
            m_Recycled = LoadNext(node);
            if (--m_RecycledCount == 0)
                m_RecycledLast = nullptr;
            return node;
        }
        if (m_Taken == nullptr)
            m_Taken = m_Shared.PopAll();
        LockFreeNode* node = m_Taken;
        if (node != nullptr)
        {
            // A chain from the shared list was last touched by other threads: start fetching the next node
            // while the caller fills this one (a group of many jobs takes them one after the other).
            m_Taken = LoadNext(node);
            __builtin_prefetch(m_Taken, 1);
        }
        return node;
    }

    void Give(LockFreeNode* node)
    {
        StoreNext(node, m_Recycled);
        if (m_Recycled == nullptr)
            m_RecycledLast = node;
        m_Recycled = node;
        if (++m_RecycledCount >= kSpillCount)
            Spill();
    }

    /// Hands every node of this thread to the shared list.
    void Flush()
    {
        Spill();
        if (m_Taken != nullptr)
        {
            LockFreeNode* last = m_Taken;
            while (LoadNext(last) != nullptr)
                last = LoadNext(last);
            m_Shared.PushChain(m_Taken, last);
            m_Taken = nullptr;
        }
    }

private:
    void Spill()
    {
        if (m_Recycled == nullptr)
            return;
        m_Shared.PushChain(m_Recycled, m_RecycledLast);
        m_Recycled = m_RecycledLast = nullptr;
        m_RecycledCount = 0;
    }

    LockFreeStack& m_Shared;
    LockFreeNode* m_Recycled = nullptr;
    LockFreeNode* m_RecycledLast = nullptr;
    uint32_t m_RecycledCount = 0;
    LockFreeNode* m_Taken = nullptr;
};

/// This thread's caches, flushed to the shared lists when the thread ends.
struct ThreadCaches
{
    NodeCache handles{g_HandleFreeList};
    NodeCache jobs{g_JobNodeFreeList};
};

ThreadCaches& Caches()
{
    static thread_local ThreadCaches s_Caches;
    return s_Caches;
}
} // namespace

JobGroup* AcquireJobGroup()
{
    LockFreeQueueNode* handle = static_cast<LockFreeQueueNode*>(Caches().handles.Take());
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
    Caches().handles.Give(handle);
}

JobNode* AcquireJobNode()
{
    JobNode* node = static_cast<JobNode*>(Caches().jobs.Take());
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
    created->indexCount = 1;
    created->group = nullptr;
    return created;
}

void RecycleJobNode(JobNode* node)
{
    Caches().jobs.Give(node);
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
    // The calling thread's nodes go too; those of the (joined) workers came back when they ended.
    Caches().handles.Flush();
    Caches().jobs.Flush();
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
