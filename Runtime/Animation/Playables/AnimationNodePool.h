// AnimationNodePool: the allocator an animation tree's owner makes the tree's nodes and their evaluation
// buffers with. A freed block goes on the free list of its size class and serves the next request of that
// class, so the clip and mixer nodes a state machine makes and drops at every state change reach the engine
// heap only the first time. The pool holds no more blocks than the tree had in use at once, and frees them
// when it goes. Main thread only, as the trees it serves.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Blobs/BlobAllocator.h"

class AnimationNodePool final : public gaitrix::memory::Allocator
{
public:
    explicit AnimationNodePool(MemoryLabel label) : m_Heap(label) {}
    /// Frees the cached blocks; every block handed out must have come back.
    ~AnimationNodePool() override;
    AnimationNodePool(const AnimationNodePool&) = delete;
    AnimationNodePool& operator=(const AnimationNodePool&) = delete;

    /// A block of the smallest class that holds `size`; past the largest class, or aligned above 16, a plain
    /// heap block.
    void* Allocate(uint64_t size, uint64_t alignment) override;
    /// Puts the block back on its class's free list (a plain block goes back to the heap).
    void Deallocate(void* address) override;

    /// Blocks on the free lists.
    size_t GetCachedCount() const { return m_Cached; }
    /// Slabs and blocks taken from the heap so far, plain ones included.
    size_t GetHeapAllocationCount() const { return m_HeapAllocations; }

private:
    /// Classes of 64 bytes to 8 KiB, each twice the one before; those up to 1 KiB are carved from slabs.
    static constexpr uint32_t kClassCount = 8;
    static constexpr uint64_t kSmallestClass = 64;
    static constexpr uint32_t kLargestSlabClass = 4;
    static constexpr uint64_t kSlabSize = 4096;
    static constexpr uint32_t kPlainBlock = kClassCount;

    struct FreeBlock
    {
        FreeBlock* next;
    };

    /// A block of `blockSize` bytes from the current slab, or from a new one.
    void* Carve(uint64_t blockSize);

    gaitrix::memory::GaitrixAllocator m_Heap;
    FreeBlock* m_Free[kClassCount] = {};
    /// The slabs, linked through their first bytes, and the unused end of the newest.
    FreeBlock* m_Slabs = nullptr;
    uint8_t* m_SlabCursor = nullptr;
    uint8_t* m_SlabEnd = nullptr;
    size_t m_Cached = 0;
    size_t m_HeapAllocations = 0;
};
