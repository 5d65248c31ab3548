// Creation, access and destruction of the temporary render-texture pool.
#include "Runtime/Gfx/RenderTexture/TempRenderTexturePool.h"

#include <new>

#include "Runtime/Core/Logging/Log.h"

namespace
{
constinit TempRenderTexturePool* g_TempRenderTexturePool = nullptr;
} // namespace

// The two links take 16 of the 24 bytes, so this holds only with 64-bit pointers.
static_assert(sizeof(TempRenderTexturePool::FreeEntry) == 24, "free-list entries are 24-byte pool blocks");

TempRenderTexturePool::TempRenderTexturePool() : freeCount(0), creationCounter(0), frameCounter(0)
{
    // An empty list is the head linked to itself: FreeListEmpty and the loop in ClearFreeList
    // compare with the head's address, never with null.
    freeList.previous = &freeList;
    freeList.next = &freeList;
}

TempRenderTexturePool::~TempRenderTexturePool()
{
    handedOut.clear();
    ClearFreeList();
}

void TempRenderTexturePool::ClearFreeList()
{
    ListLinks* link = freeList.next;
    while (link != &freeList)
    {
        // Read before the entry is freed, because the link lies inside it.
        ListLinks* next = link->next;
        FreeToMemoryPool(static_cast<FreeEntry*>(link), sizeof(FreeEntry));
        link = next;
    }
    freeList.previous = &freeList;
    freeList.next = &freeList;
    freeCount = 0;
}

TempRenderTexturePool* CreateTempRenderTexturePool()
{
    TempRenderTexturePool* pool = new (std::nothrow) TempRenderTexturePool();
    if (pool == nullptr)
        ErrorString("CreateTempRenderTexturePool: out of memory");
    // After a failed allocation the global becomes null too, so GetTempRenderTexturePool agrees
    // with the returned value.
    g_TempRenderTexturePool = pool;
    return pool;
}

TempRenderTexturePool* GetTempRenderTexturePool()
{
    return g_TempRenderTexturePool;
}

void DestroyTempRenderTexturePool()
{
    // Deleting null does nothing, so a call without a pool has no effect.
    delete g_TempRenderTexturePool;
    g_TempRenderTexturePool = nullptr;
}
