// The engine-heap and in-buffer blob allocators.
#include "Runtime/Core/Blobs/BlobAllocator.h"

#include "Runtime/Core/Allocator/Memory.h"

namespace gaitrix::memory
{
void* GaitrixAllocator::Allocate(uint64_t size, uint64_t alignment)
{
    return AllocateLabelled(size_t(size), size_t(alignment), m_Label, 0, __FILE__, __LINE__);
}

void GaitrixAllocator::Deallocate(void* address)
{
    FreeLabelled(address, m_Label);
}

void* InPlaceAllocator::Allocate(uint64_t size, uint64_t alignment)
{
    const uintptr_t cursor = reinterpret_cast<uintptr_t>(m_Cursor);
    const uintptr_t aligned = (cursor + uintptr_t(alignment) - 1) & ~(uintptr_t(alignment) - 1);
    const uint64_t used = uint64_t(aligned - reinterpret_cast<uintptr_t>(m_Begin));
    if (aligned < cursor || used > m_Size || size > m_Size - used)
        return nullptr;
    m_Cursor = reinterpret_cast<uint8_t*>(aligned + uintptr_t(size));
    return reinterpret_cast<void*>(aligned);
}
} // namespace gaitrix::memory
