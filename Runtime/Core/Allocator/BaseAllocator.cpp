#include "Runtime/Core/Allocator/BaseAllocator.h"

#include "Runtime/Core/Allocator/Memory.h"

namespace
{
std::atomic<int32_t> s_NextAllocatorIdentifier{1};
}

BaseAllocator::BaseAllocator(const char* name)
    : m_Name(name), m_Identifier(s_NextAllocatorIdentifier.fetch_add(1, std::memory_order_relaxed))
{
}

void BaseAllocator::operator delete(void* p)
{
    FreeLabelled(p, kMemNewDelete);
}

bool BaseAllocator::DeallocateIfOwned(void* block)
{
    if (!Owns(block))
        return false;
    Deallocate(block);
    return true;
}

void BaseAllocator::RegisterAllocation(size_t size, size_t overhead, size_t reserved)
{
    m_UsedBytes += size;
    m_OverheadBytes += overhead;
    m_ReservedBytes += reserved;
    m_AllocationCount += 1;
    UpdatePeak();
}

void BaseAllocator::RegisterDeallocation(size_t size, size_t overhead, size_t reserved)
{
    m_UsedBytes -= size;
    m_OverheadBytes -= overhead;
    m_ReservedBytes -= reserved;
    m_AllocationCount -= 1;
}
