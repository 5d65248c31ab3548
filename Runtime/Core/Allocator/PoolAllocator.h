// PoolAllocator: fixed-size block pools for small nodes, and the global registry that
// destroys registered pools at shutdown.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Allocator/MemoryLabel.h"
#include "Runtime/Core/Containers/dynamic_array.h"

/// Hands out blocks of one size from bubbles of system memory; freed blocks return to the pool's free list.
/// Not thread-safe: its users serialise their calls.
class PoolAllocator
{
public:
    /// `threadSafe` and `name` are accepted for the callers' convenience and ignored. The block size is at
    /// least 8; the bubble size is rounded up to a multiple of 4096 and holds at least one block.
    PoolAllocator(bool threadSafe, const char* name, uint32_t blockSize, uint32_t bubbleSize, MemoryLabel label,
                  int32_t alignment = 16);
    ~PoolAllocator();

    PoolAllocator(const PoolAllocator&) = delete;
    PoolAllocator& operator=(const PoolAllocator&) = delete;

    /// A block of the pool's block size; null (with a logged error) when `size` exceeds it or memory ran out.
    void* Allocate(size_t size);
    void* Allocate() { return Allocate(m_BlockSize); }
    /// Returns a block of this pool to its free list; null is ignored.
    void Deallocate(void* block);

    uint32_t GetBlockSize() const { return m_BlockSize; }
    uint32_t GetBubbleSize() const { return m_BubbleSize; }
    uint32_t GetBlocksPerBubble() const { return m_BlocksPerBubble; }
    size_t GetBubbleCount() const { return m_Bubbles.size(); }

private:
    bool AddBubble();

    uint32_t m_BlockSize;
    uint32_t m_BubbleSize;
    uint32_t m_BlocksPerBubble;
    dynamic_array<void*> m_Bubbles;
    void* m_FreeList;
    int32_t m_Alignment;
    MemoryLabel m_Label;
};

/// Adds a pool (allocated with label 71, "PoolAlloc") to the global registry, which destroys it at shutdown.
void RegisterPoolAllocator(PoolAllocator* pool);
