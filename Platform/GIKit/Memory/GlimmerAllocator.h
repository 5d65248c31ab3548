// The Glimmer kit's allocator: every block the kit makes comes from the allocator the engine installs (the C
// heap until one is).
#pragma once

#include <cstddef>

namespace Glimmer
{
class IAllocator
{
public:
    virtual ~IAllocator() = default;
    virtual void* Allocate(size_t size, size_t alignment, const char* file, int line, const char* description) = 0;
    virtual void Free(void* block, const char* file, int line, const char* description) = 0;
};

/// Installs the allocator; null restores the C heap.
void SetAllocator(IAllocator* allocator);
/// Null when the allocator has no memory (a size of 0 gives a valid block).
void* Allocate(size_t size, size_t alignment, const char* description);
void Free(void* block, const char* description);

/// A kit object constructed in kit memory; null without memory.
template <class T, class... Args> T* New(const char* description, Args&&... args)
{
    void* memory = Allocate(sizeof(T), alignof(T) < 16 ? 16 : alignof(T), description);
    return memory != nullptr ? new (memory) T(static_cast<Args&&>(args)...) : nullptr;
}
template <class T> void Delete(T* object, const char* description)
{
    if (object == nullptr)
        return;
    object->~T();
    Free(object, description);
}
} // namespace Glimmer

#include <new>
