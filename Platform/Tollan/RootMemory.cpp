/*
 * Forwards scanned-memory allocation and release to the collector's heap, dropping null on
 * release.
 */
#include "Platform/Tollan/RootMemory.h"

#include "Platform/Tollan/Internal/Heap.h"

namespace tollan
{
void* AllocateRootMemory(std::size_t bytes)
{
    return heap::AllocateRoot(bytes);
}

void FreeRootMemory(void* block)
{
    if (block != nullptr)
        heap::FreeRoot(block);
}
} // namespace tollan
