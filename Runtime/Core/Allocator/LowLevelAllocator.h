// LowLevelAllocator: the system heap, used as the template argument of the heap allocators.
#pragma once

#include <cstddef>
#include <cstdlib>

struct LowLevelAllocator
{
    /// `malloc`.
    static void* Malloc(size_t size) { return std::malloc(size); }
    /// `realloc`; on failure the old block stays valid.
    static void* Realloc(void* block, size_t size) { return std::realloc(block, size); }
    /// `free`; null is ignored.
    static void Free(void* block) { std::free(block); }
    /// Zeroed count x size bytes; an overflowing product is logged and gives null.
    static void* Calloc(size_t count, size_t size);
};
