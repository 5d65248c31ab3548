/*
 * Routes the kit's allocations and frees to one atomically held allocator, or to the C heap while
 * none is installed; Free uses the allocator current at that moment, so a block must be freed
 * under the one that made it.
 */
#include "Platform/GIKit/Memory/GlimmerAllocator.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>

namespace Glimmer
{
namespace
{
std::atomic<IAllocator*> gAllocator{nullptr};
}

void SetAllocator(IAllocator* allocator)
{
    gAllocator.store(allocator);
}

void* Allocate(size_t size, size_t alignment, const char* description)
{
    if (alignment < 16)
        alignment = 16;
    if (IAllocator* allocator = gAllocator.load())
        return allocator->Allocate(size, alignment, __FILE__, __LINE__, description);
    if (size > SIZE_MAX - alignment)
        return nullptr;
    // aligned_alloc wants a multiple of the alignment: 20 bytes at 16 become 32.
    const size_t rounded = (size + alignment - 1) / alignment * alignment;
    return std::aligned_alloc(alignment, rounded == 0 ? alignment : rounded);
}

void Free(void* block, const char* description)
{
    if (block == nullptr)
        return;
    if (IAllocator* allocator = gAllocator.load())
        allocator->Free(block, __FILE__, __LINE__, description);
    else
        std::free(block);
}
} // namespace Glimmer
