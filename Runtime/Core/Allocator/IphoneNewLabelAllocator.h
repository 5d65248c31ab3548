// IphoneNewLabelAllocator: the allocator behind global operator new and delete, straight over the system heap.
#pragma once

#include <cstddef>

#include "Runtime/Core/Allocator/BaseAllocator.h"
#include "Runtime/Core/Allocator/PointerTracker.h"
#include "Runtime/Core/Threads/Mutex.h"

/// Keeps no statistics. Each block carries a 16-byte prefix (offset from the system allocation, then size) and
/// is recorded in a pointer tracker, so that ownership and size never depend on probing the system heap.
class IphoneNewLabelAllocator : public BaseAllocator
{
public:
    explicit IphoneNewLabelAllocator(const char* name) : BaseAllocator(name) {}

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* block, size_t size, size_t alignment) override;
    void Deallocate(void* block) override;
    bool Owns(const void* block) const override;
    size_t BlockSize(const void* block) const override;

private:
    bool Record(void* block);
    void Forget(void* block);

    PointerTracker m_Tracker;
    /// The tracker's table bytes; not reported, as this allocator keeps no statistics.
    size_t m_TrackerBytes = 0;
    mutable Mutex m_Mutex;
};
