// The count of object deletions: a pointer once found for an instance ID still stands for that ID while the
// count has not moved, so a holder of an ID can keep the pointer it found instead of looking it up again.
#pragma once

#include <atomic>
#include <cstdint>

namespace ObjectRegistryDetail
{
extern std::atomic<uint32_t> g_ObjectDeletionCount;
}

/// Moves on every object deletion, once the object has left the instance-ID map (after its will-delete
/// listeners ran).
inline uint32_t GetObjectDeletionCount()
{
    return ObjectRegistryDetail::g_ObjectDeletionCount.load(std::memory_order_acquire);
}
