// The process-wide pool of temporary render textures: its bookkeeping record and its lifetime.
#pragma once

#include <cstdint>
#include <functional>
#include <set>

#include "Runtime/Gfx/MemoryPoolNodes.h"
#include "Runtime/Objects/Registry/ObjectTypes.h"

/// Bookkeeping of the temporary render textures: the released textures waiting for reuse and the ones
/// handed out. Main-thread only; it has no lock of its own.
struct TempRenderTexturePool
{
    /// The links of the circular free list; the pool holds the head.
    struct ListLinks
    {
        ListLinks* previous;
        ListLinks* next;
    };
    /// A released texture: the frame it was handed back in and its instance ID (24 bytes).
    struct FreeEntry : ListLinks
    {
        int32_t frameReleased;
        InstanceID texture;
    };

    ListLinks freeList;
    uint64_t freeCount;
    std::set<InstanceID, std::less<InstanceID>, memory_pool_allocator<InstanceID>> handedOut;
    int32_t creationCounter; ///< textures created so far; the n-th is named "TempBuffer n WxH"
    int32_t frameCounter;

    /// An empty pool with both counters at 0.
    TempRenderTexturePool();
    /// Returns every free-list entry and set node to its pool.
    ~TempRenderTexturePool();

    TempRenderTexturePool(const TempRenderTexturePool&) = delete;
    TempRenderTexturePool& operator=(const TempRenderTexturePool&) = delete;

    bool FreeListEmpty() const { return freeList.next == &freeList; }
    /// Empties the free list, returning its entries to their pool.
    void ClearFreeList();
};

/// Creates the pool (empty, counters 0) and makes it the global instance. Does not check for an
/// existing one.
TempRenderTexturePool* CreateTempRenderTexturePool();
/// The global instance; null before creation and after destruction.
TempRenderTexturePool* GetTempRenderTexturePool();
/// Frees the pool's bookkeeping (never a texture) when it exists, and clears the global instance.
void DestroyTempRenderTexturePool();
