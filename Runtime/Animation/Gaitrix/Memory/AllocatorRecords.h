// Records and arrays made in a workspace allocator and given back to it: one record, zeroed or constructed
// arrays (null for none, with a flag set when memory runs out), and the release of either.
#pragma once

#include <cstdint>
#include <cstring>
#include <new>

#include "Runtime/Core/Blobs/BlobAllocator.h"

namespace gaitrix::memory
{
/// One constructed T, aligned to at least 8; null when memory runs out.
template <class T> T* NewRecord(Allocator& allocator)
{
    void* memory = allocator.Allocate(sizeof(T), alignof(T) < 8 ? 8 : alignof(T));
    return memory != nullptr ? new (memory) T() : nullptr;
}

/// `count` zeroed elements; null for 0. `failed` is set when memory runs out.
template <class T> T* NewZeroed(Allocator& allocator, uint32_t count, bool& failed)
{
    if (count == 0)
        return nullptr;
    void* memory = allocator.Allocate(uint64_t(count) * sizeof(T), alignof(T));
    if (memory == nullptr)
    {
        failed = true;
        return nullptr;
    }
    std::memset(memory, 0, size_t(count) * sizeof(T));
    return static_cast<T*>(memory);
}

/// `count` value-constructed elements (their members' own defaults); null for 0. `failed` is set when memory
/// runs out.
template <class T> T* NewConstructed(Allocator& allocator, uint32_t count, bool& failed)
{
    if (count == 0)
        return nullptr;
    void* memory = allocator.Allocate(uint64_t(count) * sizeof(T), alignof(T));
    if (memory == nullptr)
    {
        failed = true;
        return nullptr;
    }
    T* items = static_cast<T*>(memory);
    for (uint32_t i = 0; i < count; ++i)
        new (&items[i]) T();
    return items;
}

/// Gives a record or array back (null does nothing).
inline void Free(Allocator& allocator, void* address)
{
    if (address != nullptr)
        allocator.Deallocate(address);
}
} // namespace gaitrix::memory
