// Native memory the collector scans: managed references stored in it keep their objects alive, and it is
// never collected. For C++ state that holds references across allocations (coroutine frames).
#pragma once

#include <cstddef>

namespace tollan
{
/// Zeroed scanned memory of `bytes`; null on exhaustion.
void* AllocateRootMemory(std::size_t bytes);
/// Frees memory from AllocateRootMemory; null is ignored.
void FreeRootMemory(void* block);
} // namespace tollan
