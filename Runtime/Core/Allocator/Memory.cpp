// Bootstrap entry points over the system heap; replaced by the memory manager.
#include "Runtime/Core/Allocator/Memory.h"

#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <new>

void* AllocateLabelled(size_t size, size_t alignment, MemoryLabel label, uint32_t options, const char* file, int line)
{
    if (size == 0)
        size = 1;
    alignment = (alignment + 15) & ~size_t(15);
    void* p = nullptr;
    if (posix_memalign(&p, alignment, size) != 0)
        return nullptr;
    return p;
}

void* LabelledOperatorNew(size_t size, MemoryLabel label, size_t alignment, const char* file, int line)
{
    return AllocateLabelled(size, alignment, label, 0, file, line);
}

void LabelledOperatorDelete(void* ptr, MemoryLabel label) noexcept
{
    FreeLabelled(ptr, label);
}

void* ReallocateLabelled(void* ptr, size_t size, size_t alignment, MemoryLabel label, uint32_t options,
                         const char* file, int line)
{
    if (ptr == nullptr)
        return AllocateLabelled(size, alignment, label, options, file, line);
    if (size == 0)
    {
        FreeLabelled(ptr, label);
        return nullptr;
    }
    void* n = AllocateLabelled(size, alignment, label, options, file, line);
    if (n == nullptr)
        return nullptr;
    size_t old = malloc_usable_size(ptr);
    std::memcpy(n, ptr, old < size ? old : size);
    std::free(ptr);
    return n;
}

void FreeLabelled(void* ptr, MemoryLabel label)
{
    std::free(ptr);
}

void* operator new(size_t size, LabelledNewTag, MemoryLabel label, size_t alignment, const char* file, int line)
{
    return LabelledOperatorNew(size, label, alignment, file, line);
}

void operator delete(void* ptr, LabelledNewTag, MemoryLabel label, size_t, const char*, int) noexcept
{
    LabelledOperatorDelete(ptr, label);
}
