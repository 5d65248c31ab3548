// The collected heap under the runtime: start of the collector, managed and root allocations, finalizer
// registration and the pause used by the live-object search.
#pragma once

#include <cstddef>

namespace tollan
{
struct Object;

namespace heap
{
/// Starts the collector once per process (the first caller's thread becomes a collector-known thread).
void EnsureCollector();
/// Zeroed managed memory; `scanned` false for blocks that hold no references. Null on exhaustion or when
/// the calling thread is not attached (logged).
void* Allocate(std::size_t bytes, bool scanned);
/// Zeroed memory that is never collected and whose contents keep objects alive.
void* AllocateRoot(std::size_t bytes);
void FreeRoot(void* block);
/// Queues the object's finalizer when it becomes unreachable.
void RegisterFinalizer(Object* object);
/// True when the pointer is the start of a block of the collected heap.
bool IsBlockStart(const void* pointer);
/// Pauses and resumes collections (counted).
void PauseCollections();
void ResumeCollections();
} // namespace heap
} // namespace tollan
