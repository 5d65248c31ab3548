// Pool allocation, and the global pool registry kept as a runtime static.
#include "Runtime/Core/Allocator/PoolAllocator.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Containers/STLAllocator.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Statics/RuntimeStatic.h"

namespace
{
constexpr uint32_t kMinBlockSize = 8;
constexpr uint64_t kBubbleGranularity = 4096;

// Free blocks keep the next pointer in their first bytes. Blocks of sizes that are not a multiple
// of the pointer size sit at unaligned addresses, so the link is moved bytewise.
inline void* ReadLink(const void* block)
{
    void* next;
    std::memcpy(&next, block, sizeof(next));
    return next;
}

inline void WriteLink(void* block, void* next)
{
    std::memcpy(block, &next, sizeof(next));
}

struct PoolAllocatorRegistry
{
    std::vector<PoolAllocator*, stl_allocator<PoolAllocator*, kMemPoolAlloc>> pools;

    ~PoolAllocatorRegistry()
    {
        for (PoolAllocator* pool : pools)
            QuarnDelete(pool, kMemPoolAlloc);
    }
};

// Built on first use so that pools registered by static initialisers of other files find it.
RuntimeStatic<PoolAllocatorRegistry>& GetPoolRegistryStatic()
{
    static RuntimeStatic<PoolAllocatorRegistry> registry(kMemPoolAlloc, "Memory", "PoolAllocatorRegistry",
                                                         kRuntimeStaticCreateAtStartup, 0);
    return registry;
}

// Enters the registry into the runtime-static table during static initialisation.
[[maybe_unused]] RuntimeStatic<PoolAllocatorRegistry>& g_PoolRegistryRegistration = GetPoolRegistryStatic();
} // namespace

PoolAllocator::PoolAllocator(bool, const char*, uint32_t blockSize, uint32_t bubbleSize, MemoryLabel label,
                             int32_t alignment)
    : m_BlockSize(blockSize < kMinBlockSize ? kMinBlockSize : blockSize),
      m_BubbleSize(0),
      m_BlocksPerBubble(0),
      m_Bubbles(label),
      m_FreeList(nullptr),
      m_Alignment(alignment),
      m_Label(label)
{
    uint64_t bubble = bubbleSize < m_BlockSize ? m_BlockSize : bubbleSize;
    bubble = (bubble + kBubbleGranularity - 1) / kBubbleGranularity * kBubbleGranularity;
    if (bubble <= UINT32_MAX)
    {
        m_BubbleSize = uint32_t(bubble);
        m_BlocksPerBubble = m_BubbleSize / m_BlockSize;
    }
    // Otherwise the pool cannot hold a single block; every request is refused.
}

PoolAllocator::~PoolAllocator()
{
    for (void* bubble : m_Bubbles)
        FreeLabelled(bubble, m_Label);
    m_Bubbles = dynamic_array<void*>(m_Label);
    m_FreeList = nullptr;
}

bool PoolAllocator::AddBubble()
{
    if (m_BlocksPerBubble == 0)
        return false;
    char* bubble = static_cast<char*>(
        AllocateLabelled(m_BubbleSize, size_t(m_Alignment), m_Label, kAllocateOptionNone, "", __LINE__));
    if (bubble == nullptr)
        return false;
    if (!m_Bubbles.push_back(bubble))
    {
        FreeLabelled(bubble, m_Label);
        return false;
    }
    void* next = m_FreeList;
    for (uint32_t i = m_BlocksPerBubble; i-- > 0;)
    {
        char* block = bubble + size_t(i) * m_BlockSize;
        WriteLink(block, next);
        next = block;
    }
    m_FreeList = bubble;
    return true;
}

void* PoolAllocator::Allocate(size_t size)
{
    if (size > m_BlockSize)
    {
        char message[128];
        std::snprintf(message, sizeof(message), "requested larger amount than block size! requested: %d, blocksize: %d",
                      int(size), int(m_BlockSize));
        ErrorString(message);
        return nullptr;
    }
    if (m_FreeList == nullptr && !AddBubble())
    {
        ErrorString("out of memory!");
        return nullptr;
    }
    void* block = m_FreeList;
    m_FreeList = ReadLink(block);
    return block;
}

void PoolAllocator::Deallocate(void* block)
{
    if (block == nullptr)
        return;
    WriteLink(block, m_FreeList);
    m_FreeList = block;
}

void RegisterPoolAllocator(PoolAllocator* pool)
{
    if (pool == nullptr)
        return;
    RuntimeStatic<PoolAllocatorRegistry>& registry = GetPoolRegistryStatic();
    registry.EnsureCreated();
    if (registry.Get() == nullptr)
    {
        ErrorString("RegisterPoolAllocator: the pool registry could not be created");
        return;
    }
    try
    {
        registry->pools.push_back(pool);
    }
    catch (const std::bad_alloc&)
    {
        ErrorString("RegisterPoolAllocator: out of memory");
    }
}
