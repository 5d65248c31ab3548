// The labelled allocation entry points: thin forwarders to the memory manager.
#include "Runtime/Core/Allocator/Memory.h"

#include <new>

#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Allocator/StackAllocator.h"
#include "Runtime/Core/Allocator/TLSAllocator.h"

namespace
{
/// Temporary memory of an attached thread: a pointer bump in its stack allocator, with no detour through
/// the manager. Whatever does not fit takes the full path. Kept out of line so that every other label's
/// call stays a plain jump to the manager.
[[gnu::noinline]] void* AllocateTemp(size_t size, size_t alignment, uint32_t options, const char* file, int line)
{
    MemoryManager& manager = GetMemoryManager();
    StackAllocator* stack = TLSAllocator<StackAllocator>::GetCurrentAllocator();
    if (stack != nullptr && manager.IsActive())
        if (void* block = stack->AllocateFast(size))
        {
            ++tThreadAllocationRequests;
            return block;
        }
    return manager.Allocate(size, alignment, kMemTempAlloc, options, file, line);
}

/// The top block of the thread's stack allocator. A temporary block taken before set-up belongs to the
/// fallback allocator and must take the full path, so the fast one is only tried when there is none.
[[gnu::noinline]] void FreeTemp(void* ptr)
{
    MemoryManager& manager = GetMemoryManager();
    if (manager.IsActive() && manager.GetBootstrapTempCount() <= 0)
        if (StackAllocator* stack = TLSAllocator<StackAllocator>::GetCurrentAllocator())
            if (stack->DeallocateTopFast(ptr))
                return;
    manager.Deallocate(ptr, kMemTempAlloc);
}
} // namespace

void* AllocateLabelled(size_t size, size_t alignment, MemoryLabel label, uint32_t options, const char* file, int line)
{
    if (label == kMemTempAlloc && alignment <= 16 && size != 0)
        return AllocateTemp(size, alignment, options, file, line);
    return GetMemoryManager().Allocate(size, alignment, label, options, file, line);
}

uint64_t GetThreadAllocationCount()
{
    return tThreadAllocationRequests;
}

void* LabelledOperatorNew(size_t size, MemoryLabel label, size_t alignment, const char* file, int line)
{
    return GetMemoryManager().Allocate(size, alignment, label, kAllocateOptionNone, file, line);
}

void LabelledOperatorDelete(void* ptr, MemoryLabel label) noexcept
{
    FreeLabelled(ptr, label);
}

void* ReallocateLabelled(void* ptr, size_t size, size_t alignment, MemoryLabel label, uint32_t options,
                         const char* file, int line)
{
    return GetMemoryManager().Reallocate(ptr, size, alignment, label, options, file, line);
}

void FreeLabelled(void* ptr, MemoryLabel label)
{
    if (ptr == nullptr)
        return;
    if (label == kMemTempAlloc)
        return FreeTemp(ptr);
    GetMemoryManager().Deallocate(ptr, label);
}

void* operator new(size_t size, LabelledNewTag, MemoryLabel label, size_t alignment, const char* file, int line)
{
    // A throwing allocation function must never hand a null to the constructor that follows it.
    void* memory = LabelledOperatorNew(size, label, alignment, file, line);
    if (memory == nullptr)
        throw std::bad_alloc();
    return memory;
}

void operator delete(void* ptr, LabelledNewTag, MemoryLabel label, size_t, const char*, int) noexcept
{
    LabelledOperatorDelete(ptr, label);
}
