// The collected heap under the runtime: start of the collector, managed and root allocations, finalizer
// registration and the pause used by the live-object search.
#pragma once

#include <cstddef>

namespace tollan
{
struct Object;

namespace heap
{
/// Starts the collector once per process; InitRuntime calls it on the main thread, so the collector's own
/// start-up never runs on whichever thread happens to touch the runtime first.
void StartCollector();
/// True once StartCollector ran.
bool CollectorStarted();
/// Zeroed managed memory; `scanned` false for blocks that hold no references. Null on exhaustion or when
/// the calling thread is not attached (logged).
void* Allocate(std::size_t bytes, bool scanned);
/// Zeroed memory that is never collected and whose contents keep objects alive. Before the collector starts
/// it comes from the C heap and becomes a root when the collector starts.
void* AllocateRoot(std::size_t bytes);
void FreeRoot(void* block);
/// Queues the object's finalizer when it becomes unreachable.
void RegisterFinalizer(Object* object);
/// True when the pointer is the start of a block of the collected heap.
bool IsBlockStart(const void* pointer);
/// Stops every other registered thread (the collector's own stop) and lets them go again. Nothing may be
/// allocated from the collected heap in between.
void StopWorld();
void StartWorld();
/// Pauses and resumes collections (counted).
void PauseCollections();
void ResumeCollections();
} // namespace heap
} // namespace tollan
