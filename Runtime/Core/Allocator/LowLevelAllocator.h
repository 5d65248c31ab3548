// LowLevelAllocator: the system heap, used as the template argument of the heap allocators.
#pragma once

#include <cstddef>

struct LowLevelAllocator
{
    /// `malloc`.
    static void* Malloc(size_t size);
    /// `realloc`; on failure the old block stays valid.
    static void* Realloc(void* block, size_t size);
    /// `free`; null is ignored.
    static void Free(void* block);
    /// Zeroed count x size bytes; an overflowing product is logged and gives null.
    static void* Calloc(size_t count, size_t size);
};
