#include "Runtime/Core/Allocator/SmallBlockCache.h"

#include <atomic>

namespace SmallBlockCache
{
namespace
{
std::atomic<uint64_t> s_NextCacheSerial{1};

/// Set once the thread's shelves were emptied at its end: what it releases later is not kept.
constinit thread_local bool t_Closed = false;

/// Sends the shelf's blocks back to the system and frees it for any heap.
void Empty(Shelf& shelf)
{
    for (int cls = 0; cls < kClassCount; ++cls)
    {
        for (int i = 0; i < shelf.count[cls]; ++i)
        {
            void* block = shelf.blocks[cls][i];
            QUARN_UNPOISON_KEPT_BLOCK(block, (size_t(cls) + 1) * kClassBytes);
            shelf.release(HeapBlock::SystemAddress(block));
        }
        shelf.count[cls] = 0;
    }
    shelf.serial = 0;
}

/// Empties the thread's shelves when it ends.
struct ShelfCloser
{
    ~ShelfCloser()
    {
        ReleaseThreadBlocks();
        t_Closed = true;
    }
};
} // namespace

constinit thread_local Shelf Detail::t_Shelves[kShelfCount];

uint64_t NewSerial()
{
    return s_NextCacheSerial.fetch_add(1, std::memory_order_relaxed);
}

bool Detail::Adopt(Shelf& shelf, uint64_t serial, void (*release)(void*))
{
    if (t_Closed)
        return false;
    static thread_local ShelfCloser s_Closer;
    (void)s_Closer;
    Empty(shelf);
    shelf.serial = serial;
    shelf.release = release;
    return true;
}

void ReleaseHeapBlocks(uint64_t serial)
{
    Shelf& shelf = Detail::t_Shelves[serial & (kShelfCount - 1)];
    if (shelf.serial == serial)
        Empty(shelf);
}

void ReleaseThreadBlocks()
{
    for (Shelf& shelf : Detail::t_Shelves)
        Empty(shelf);
}
} // namespace SmallBlockCache
