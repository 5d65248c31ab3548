#include "Runtime/Animation/Playables/AnimationNodePool.h"

#if defined(__SANITIZE_ADDRESS__)
#define QUARN_NODE_POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUARN_NODE_POOL_ASAN 1
#endif
#endif
#if defined(QUARN_NODE_POOL_ASAN)
#include <sanitizer/asan_interface.h>
#endif

namespace animationnodepool
{
/// Every block starts with a header of 16 bytes; its last 8 hold the class and the offset of the caller's
/// address from the block's start.
constexpr uint64_t kHeaderSize = 16;

struct BlockTag
{
    uint32_t sizeClass;
    uint32_t offset;
};

/// Under the address checker a cached block is unreadable past its link, so that a use after its node
/// went is still caught.
void PoisonCached(void* block, uint64_t size)
{
#if defined(QUARN_NODE_POOL_ASAN)
    ASAN_POISON_MEMORY_REGION(static_cast<uint8_t*>(block) + sizeof(void*), size - sizeof(void*));
#else
    (void)block;
    (void)size;
#endif
}

void UnpoisonCached(void* block, uint64_t size)
{
#if defined(QUARN_NODE_POOL_ASAN)
    ASAN_UNPOISON_MEMORY_REGION(block, size);
#else
    (void)block;
    (void)size;
#endif
}

BlockTag* TagOf(void* address)
{
    return reinterpret_cast<BlockTag*>(static_cast<uint8_t*>(address) - sizeof(BlockTag));
}
} // namespace animationnodepool

AnimationNodePool::~AnimationNodePool()
{
    // Blocks of the classes carved from slabs go with their slabs.
    for (uint32_t cls = 0; cls < kClassCount; ++cls)
    {
        FreeBlock*& list = m_Free[cls];
        while (list != nullptr)
        {
            FreeBlock* next = list->next;
            animationnodepool::UnpoisonCached(list, kSmallestClass << cls);
            if (cls > kLargestSlabClass)
                m_Heap.Deallocate(list);
            list = next;
        }
    }
    while (m_Slabs != nullptr)
    {
        FreeBlock* next = m_Slabs->next;
        m_Heap.Deallocate(m_Slabs);
        m_Slabs = next;
    }
    m_Cached = 0;
}

void* AnimationNodePool::Carve(uint64_t blockSize)
{
    using namespace animationnodepool;
    if (m_SlabCursor == nullptr || uint64_t(m_SlabEnd - m_SlabCursor) < blockSize)
    {
        auto* slab = static_cast<uint8_t*>(m_Heap.Allocate(kSlabSize, kHeaderSize));
        if (slab == nullptr)
            return nullptr;
        ++m_HeapAllocations;
        reinterpret_cast<FreeBlock*>(slab)->next = m_Slabs;
        m_Slabs = reinterpret_cast<FreeBlock*>(slab);
        m_SlabCursor = slab + kHeaderSize;
        m_SlabEnd = slab + kSlabSize;
    }
    void* block = m_SlabCursor;
    m_SlabCursor += blockSize;
    return block;
}

void* AnimationNodePool::Allocate(uint64_t size, uint64_t alignment)
{
    using namespace animationnodepool;
    if (alignment <= kHeaderSize)
    {
        uint32_t cls = 0;
        while (cls < kClassCount && (kSmallestClass << cls) < size + kHeaderSize)
            ++cls;
        if (cls < kClassCount)
        {
            void* block = m_Free[cls];
            if (block != nullptr)
            {
                m_Free[cls] = m_Free[cls]->next;
                UnpoisonCached(block, kSmallestClass << cls);
                --m_Cached;
            }
            else if (cls <= kLargestSlabClass)
            {
                // One tree's nodes and buffers lie side by side, which its walks read in turn.
                block = Carve(kSmallestClass << cls);
                if (block == nullptr)
                    return nullptr;
            }
            else
            {
                block = m_Heap.Allocate(kSmallestClass << cls, kHeaderSize);
                if (block == nullptr)
                    return nullptr;
                ++m_HeapAllocations;
            }
            void* address = static_cast<uint8_t*>(block) + kHeaderSize;
            *TagOf(address) = BlockTag{cls, uint32_t(kHeaderSize)};
            return address;
        }
    }
    // A plain block: room for the header ahead of an address of the asked alignment.
    const uint64_t offset = alignment > kHeaderSize ? alignment : kHeaderSize;
    if (size > UINT64_MAX - offset)
        return nullptr;
    void* block = m_Heap.Allocate(size + offset, offset);
    if (block == nullptr)
        return nullptr;
    ++m_HeapAllocations;
    void* address = static_cast<uint8_t*>(block) + offset;
    *TagOf(address) = BlockTag{kPlainBlock, uint32_t(offset)};
    return address;
}

void AnimationNodePool::Deallocate(void* address)
{
    using namespace animationnodepool;
    if (address == nullptr)
        return;
    const BlockTag tag = *TagOf(address);
    void* block = static_cast<uint8_t*>(address) - tag.offset;
    if (tag.sizeClass >= kClassCount)
    {
        m_Heap.Deallocate(block);
        return;
    }
    FreeBlock* freed = static_cast<FreeBlock*>(block);
    freed->next = m_Free[tag.sizeClass];
    m_Free[tag.sizeClass] = freed;
    PoisonCached(freed, kSmallestClass << tag.sizeClass);
    ++m_Cached;
}
