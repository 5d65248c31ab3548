/*
 * Checks an array's byte count before asking the system heap for zeroed memory.
 */
#include "Runtime/Core/Allocator/LowLevelAllocator.h"

#include <cstdlib>

#include "Runtime/Core/Logging/Log.h"

void* LowLevelAllocator::Calloc(size_t count, size_t size)
{
    size_t total;
    // With 64-bit sizes, 2^33 times 2^31 would wrap to 0.
    if (__builtin_mul_overflow(count, size, &total))
    {
        LogMessageWithContext("Size overflow in allocator.", 0, "", __LINE__, kLogModeAllocatorError, 0, 0, 0);
        return nullptr;
    }
    return std::calloc(count, size);
}
