// ThreadSharedObject: base of objects shared between threads and kept alive by an atomic reference count.
#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Core/Allocator/Memory.h"

/// An object whose lifetime is an atomic reference count starting at 1. The owner that drops the last
/// reference destroys it and frees it with the label it was allocated under (QUARN_NEW).
class ThreadSharedObject
{
public:
    ThreadSharedObject() = default;
    ThreadSharedObject(const ThreadSharedObject&) = delete;
    ThreadSharedObject& operator=(const ThreadSharedObject&) = delete;

    /// Takes one more reference.
    void AddRef() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }

    /// Drops one reference; the last one runs the virtual destructor and frees the memory under `label`.
    void Release(MemoryLabel label)
    {
        if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
            QuarnDelete(this, label);
    }

    int32_t GetRefCount() const { return m_RefCount.load(std::memory_order_relaxed); }

    virtual ~ThreadSharedObject() = default;

private:
    std::atomic<int32_t> m_RefCount{1};
};
