// The per-size node pools, held in a runtime static so that they are destroyed with the other
// statics at shutdown and made afresh if the engine starts again.
#include "Runtime/Gfx/Core/MemoryPoolNodes.h"

#include "Runtime/Core/Allocator/PoolAllocator.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Statics/RuntimeStatic.h"

namespace
{
// Counts distinct block sizes, not blocks or containers: a seventeenth size gets null and a logged
// error, while the sixteen already held go on being found.
constexpr size_t kMaxPooledSizes = 16;
constexpr uint32_t kPoolBubbleSize = 32768;

struct SizedPool
{
    size_t blockSize;
    PoolAllocator* pool;
};

struct MemoryPoolTable
{
    SizedPool pools[kMaxPooledSizes] = {};
    size_t count = 0;

    ~MemoryPoolTable()
    {
        for (size_t i = 0; i < count; ++i)
            QuarnDelete(pools[i].pool, kMemPoolAlloc);
    }

    PoolAllocator* Find(size_t blockSize) const
    {
        for (size_t i = 0; i < count; ++i)
            if (pools[i].blockSize == blockSize)
                return pools[i].pool;
        return nullptr;
    }
};

RuntimeStatic<MemoryPoolTable> gMemoryPools(kMemPoolAlloc, "Gfx", "MemoryPools");
} // namespace

// The lookup comes before the limit checks, so a full table still serves the sizes it knows. A new
// size must be 1 to 32768 bytes, no larger than one bubble.
PoolAllocator* GetMemoryPoolForBlockSize(size_t blockSize)
{
    gMemoryPools.EnsureCreated();
    MemoryPoolTable* table = gMemoryPools.Get();
    if (table == nullptr)
    {
        ErrorString("GetMemoryPoolForBlockSize: out of memory");
        return nullptr;
    }
    if (PoolAllocator* pool = table->Find(blockSize))
        return pool;
    if (table->count >= kMaxPooledSizes || blockSize == 0 || blockSize > kPoolBubbleSize)
    {
        ErrorString("GetMemoryPoolForBlockSize: no pool for this block size");
        return nullptr;
    }
    PoolAllocator* pool = nullptr;
    // Catching here turns a thrown failure into the null that the check below handles.
    try
    {
        pool = QUARN_NEW(PoolAllocator, kMemPoolAlloc)(false, "mempoolalloc", static_cast<uint32_t>(blockSize),
                                                       kPoolBubbleSize, kMemPoolAlloc, 16);
    }
    catch (const std::bad_alloc&)
    {
        pool = nullptr;
    }
    if (pool == nullptr)
    {
        ErrorString("GetMemoryPoolForBlockSize: out of memory");
        return nullptr;
    }
    // The entry is added once the pool is known to exist, so Find and the destructor do not meet a
    // null pool within `count`.
    table->pools[table->count++] = SizedPool{blockSize, pool};
    return pool;
}

void* AllocateFromMemoryPool(size_t blockSize)
{
    PoolAllocator* pool = GetMemoryPoolForBlockSize(blockSize);
    return pool != nullptr ? pool->Allocate(blockSize) : nullptr;
}

// `blockSize` must be the size the block was allocated with, because it alone selects the pool.
// The table is not created here: if it or the pool is absent, the block is left untouched.
void FreeToMemoryPool(void* block, size_t blockSize)
{
    if (block == nullptr)
        return;
    MemoryPoolTable* table = gMemoryPools.Get();
    PoolAllocator* pool = table != nullptr ? table->Find(blockSize) : nullptr;
    if (pool != nullptr)
        pool->Deallocate(block);
}
