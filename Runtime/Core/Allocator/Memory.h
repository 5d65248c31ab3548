// The labelled allocation entry points that all engine code allocates through.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "Runtime/Core/Allocator/MemoryLabel.h"

/// Allocation option bit 0: the request may fail quietly (null, no report).
enum : uint32_t
{
    kAllocateOptionNone = 0,
    kAllocateOptionMayFail = 1,
};

/// Allocates `size` bytes aligned to `alignment` (rounded up to a multiple of 16) under `label`.
void* AllocateLabelled(size_t size, size_t alignment, MemoryLabel label, uint32_t options, const char* file, int line);
/// How many blocks the calling thread has asked of the memory manager and of its temporary stack allocator
/// (new blocks and moves) so far: a test reads it before and after a pass to show that it allocates nothing.
uint64_t GetThreadAllocationCount();
/// Same as AllocateLabelled with options 0; label comes before alignment.
void* LabelledOperatorNew(size_t size, MemoryLabel label, size_t alignment, const char* file, int line);
/// Releases like FreeLabelled and never throws.
void LabelledOperatorDelete(void* ptr, MemoryLabel label) noexcept;
/// Resizes a block; on failure returns null and keeps the old block.
void* ReallocateLabelled(void* ptr, size_t size, size_t alignment, MemoryLabel label, uint32_t options, const char* file,
                         int line);
/// Releases a block allocated under any label; null is ignored.
void FreeLabelled(void* ptr, MemoryLabel label);

/// Placement form of new with a label, alignment and source position.
struct LabelledNewTag
{
};
inline constexpr LabelledNewTag kLabelledNew{};
void* operator new(size_t size, LabelledNewTag, MemoryLabel label, size_t alignment, const char* file, int line);
void operator delete(void* ptr, LabelledNewTag, MemoryLabel label, size_t alignment, const char* file, int line) noexcept;

/// Constructs a T in labelled memory: QUARN_NEW(T, label)(constructor arguments).
#define QUARN_NEW(T, label) new (kLabelledNew, (label), alignof(T) < 16 ? 16 : alignof(T), "", __LINE__) T

/// Destroys an object made with QUARN_NEW and releases it under `label`.
template <typename T> inline void QuarnDelete(T* object, MemoryLabel label)
{
    if (object == nullptr)
        return;
    void* memory;
    if constexpr (std::is_polymorphic_v<T>)
        memory = dynamic_cast<void*>(object);
    else
        memory = const_cast<void*>(static_cast<const volatile void*>(object));
    object->~T();
    FreeLabelled(memory, label);
}
