// Process-wide free lists shared by every job queue, each with a per-thread array in front that trades
// nodes with the shared list in blocks: groups and job nodes are reused, not freed, until the last queue is gone.
#include "Runtime/Core/Jobs/JobFreeLists.h"

#include <cstring>
#include <new>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Threads/LockFreeStack.h"

namespace
{
LockFreeStack g_HandleFreeList;
LockFreeStack g_JobNodeFreeList;
LockFreeStack g_HandleBlocks;
LockFreeStack g_JobNodeBlocks;
LockFreeStack g_EmptyBlocks;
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

inline JobGroup* GroupOfFreeHandle(LockFreeNode* handle)
{
    return static_cast<JobGroup*>(__atomic_load_n(&static_cast<LockFreeQueueNode*>(handle)->payload[0], __ATOMIC_RELAXED));
}

/// Asks for the lines of [p, p + size) in exclusive state: the caller is about to write the record, which
/// another thread wrote last.
inline void PrefetchForWrite(const void* p, size_t size)
{
    __builtin_prefetch(p, 1);
    __builtin_prefetch(static_cast<const char*>(p) + size - 1, 1);
}

/// Free nodes travelling between threads as an array: the thread that takes them reads their addresses
/// from a few consecutive lines instead of following links through records other threads wrote last, and
/// so can fetch each record well before it fills it.
struct FreeNodeBlock : LockFreeNode
{
    static constexpr uint32_t kCapacity = 256;
    uint32_t count;
    LockFreeNode* nodes[kCapacity];
};

/// A thread's own end of one process-wide free list: an array of free nodes, taken and given at its top,
/// which hands its oldest half to the shared list as a block when full and refills from a whole block when
/// empty. Taking a node starts fetching the one a few takes ahead (with its group, for handles), so a
/// scheduling thread filling records that workers released does not wait for each one in turn.
class NodeCache
{
public:
    static constexpr uint32_t kCapacity = 2 * FreeNodeBlock::kCapacity;
    /// Takes between the fetch of a node and its use, and (handles) between the fetch of a handle and that
    /// of its group, which needs the handle's line.
    static constexpr uint32_t kPrefetchDistance = 8;
    static constexpr uint32_t kHandlePrefetchDistance = 16;

    NodeCache(LockFreeStack& blocks, LockFreeStack& chains, bool handles)
        : m_Blocks(blocks), m_Chains(chains), m_Handles(handles)
    {
    }
    ~NodeCache() { Flush(); }
    NodeCache(const NodeCache&) = delete;
    NodeCache& operator=(const NodeCache&) = delete;

    LockFreeNode* Take()
    {
        if (m_Count == 0 && !Refill())
            return nullptr;
        LockFreeNode* node = m_Nodes[--m_Count];
        if (m_Handles)
        {
            if (m_Count >= kHandlePrefetchDistance)
                PrefetchForWrite(m_Nodes[m_Count - kHandlePrefetchDistance], sizeof(LockFreeQueueNode));
            if (m_Count >= kPrefetchDistance)
                PrefetchForWrite(GroupOfFreeHandle(m_Nodes[m_Count - kPrefetchDistance]), sizeof(JobGroup));
        }
        else if (m_Count >= kPrefetchDistance)
            PrefetchForWrite(m_Nodes[m_Count - kPrefetchDistance], sizeof(JobNode));
        return node;
    }

    void Give(LockFreeNode* node)
    {
        if (m_Count == kCapacity)
            Spill(FreeNodeBlock::kCapacity);
        m_Nodes[m_Count++] = node;
    }

    /// Hands every node of this thread to the shared list.
    void Flush()
    {
        while (m_Count > 0)
            Spill(m_Count < FreeNodeBlock::kCapacity ? m_Count : FreeNodeBlock::kCapacity);
    }

private:
    /// Moves the `count` oldest nodes to the shared list: as a block, or as a chain when no block can be had.
    void Spill(uint32_t count)
    {
        FreeNodeBlock* block = static_cast<FreeNodeBlock*>(g_EmptyBlocks.Pop());
        if (block == nullptr)
        {
            void* memory = AllocateLabelled(sizeof(FreeNodeBlock), alignof(FreeNodeBlock), kMemThread,
                                            kAllocateOptionNone, "", __LINE__);
            if (memory != nullptr)
            {
                block = new (memory) FreeNodeBlock;
                StoreNext(block, nullptr);
            }
        }
        if (block != nullptr)
        {
            block->count = count;
            std::memcpy(block->nodes, m_Nodes, count * sizeof(LockFreeNode*));
            m_Blocks.Push(block);
        }
        else
        {
            for (uint32_t i = 0; i + 1 < count; ++i)
                StoreNext(m_Nodes[i], m_Nodes[i + 1]);
            m_Chains.PushChain(m_Nodes[0], m_Nodes[count - 1]);
        }
        m_Count -= count;
        std::memmove(m_Nodes, m_Nodes + count, m_Count * sizeof(LockFreeNode*));
    }

    /// Fills the empty array from one shared block, else from the chains; false when both are empty.
    bool Refill()
    {
        if (FreeNodeBlock* block = static_cast<FreeNodeBlock*>(m_Blocks.Pop()))
        {
            m_Count = block->count;
            std::memcpy(m_Nodes, block->nodes, m_Count * sizeof(LockFreeNode*));
            g_EmptyBlocks.Push(block);
        }
        else
        {
            uint32_t count = 0;
            LockFreeNode* node = m_Chains.PopChain(FreeNodeBlock::kCapacity, count);
            // Top of the array first in line, like a block's newest node.
            for (m_Count = count; node != nullptr; node = LoadNext(node))
                m_Nodes[--count] = node;
        }
        if (m_Count == 0)
            return false;
        for (uint32_t i = 1; i <= kHandlePrefetchDistance && i <= m_Count; ++i)
            PrefetchForWrite(m_Nodes[m_Count - i], m_Handles ? sizeof(LockFreeQueueNode) : sizeof(JobNode));
        return true;
    }

    LockFreeStack& m_Blocks;
    LockFreeStack& m_Chains;
    const bool m_Handles;
    uint32_t m_Count = 0;
    LockFreeNode* m_Nodes[kCapacity];
};

/// This thread's caches, flushed to the shared lists when the thread ends.
struct ThreadCaches
{
    NodeCache handles{g_HandleBlocks, g_HandleFreeList, true};
    NodeCache jobs{g_JobNodeBlocks, g_JobNodeFreeList, false};
};

ThreadCaches& Caches()
{
    static thread_local ThreadCaches s_Caches;
    return s_Caches;
}

void FreeHandle(LockFreeNode* handle)
{
    QuarnDelete(GroupOfFreeHandle(handle), kMemThread);
    FreeLabelled(handle, kMemThread);
}

void FreeJobNode(LockFreeNode* node)
{
    FreeLabelled(node, kMemThread);
}

/// Frees every node of a shared list, its blocks' and its chains'.
void ReleaseFreeList(LockFreeStack& blocks, LockFreeStack& chains, void (*free)(LockFreeNode*))
{
    for (LockFreeNode* block = blocks.PopAll(); block != nullptr;)
    {
        FreeNodeBlock* full = static_cast<FreeNodeBlock*>(block);
        block = LoadNext(block);
        for (uint32_t i = 0; i < full->count; ++i)
            free(full->nodes[i]);
        FreeLabelled(full, kMemThread);
    }
    for (LockFreeNode* node = chains.PopAll(); node != nullptr;)
    {
        LockFreeNode* next = LoadNext(node);
        free(node);
        node = next;
    }
}
} // namespace

JobGroup* AcquireJobGroup()
{
    LockFreeQueueNode* handle = static_cast<LockFreeQueueNode*>(Caches().handles.Take());
    JobGroup* group;
    if (handle != nullptr)
    {
        group = GroupOfFreeHandle(handle);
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
    ReleaseFreeList(g_HandleBlocks, g_HandleFreeList, &FreeHandle);
    ReleaseFreeList(g_JobNodeBlocks, g_JobNodeFreeList, &FreeJobNode);
    for (LockFreeNode* block = g_EmptyBlocks.PopAll(); block != nullptr;)
    {
        LockFreeNode* next = LoadNext(block);
        FreeLabelled(block, kMemThread);
        block = next;
    }
}
