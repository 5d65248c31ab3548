// The collector: full collections and finalizers. Finalizers never run on a collector thread: a collection
// only queues them, and the main thread runs them with RunPendingFinalizers.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tollan
{
/// Runs a full collection (any attached thread).
void CollectGarbage();
/// Number of full collections run so far, by CollectGarbage or on the collector's own account.
uint64_t GetCollectionCount();
/// Bytes in the managed heap.
std::size_t GetManagedHeapSize();
/// Bytes allocated in the managed heap since the runtime started, as the allocations asked for them; it never
/// decreases, so the difference of two readings is what was allocated between them, whether or not the heap
/// grew.
uint64_t GetManagedBytesAllocated();

/// True when a collection found finalizable objects whose finalizers have not run yet.
bool HasPendingFinalizers();
/// Runs the queued finalizers (each object's Finalize override) on the calling thread, which must be the
/// thread that initialised the runtime (others are refused with an error). An exception raised by a
/// finalizer is reported as unhandled. Gives how many ran.
int32_t RunPendingFinalizers();
} // namespace tollan
