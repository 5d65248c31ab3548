// ThreadSharedObject: base of objects shared between threads and kept alive by an atomic reference count.
#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Core/Allocator/Memory.h"

/// An object whose lifetime is an atomic reference count starting at 1. The owner that drops the last
/// reference destroys it: with the label it was allocated under (QUARN_NEW, `Release`) or, for an object made
/// with plain `new`, through its deleting destructor (`ReleaseAndDelete`). Every count change is a full
/// barrier, so what one owner wrote before handing a reference over is seen by the next, and the destroying
/// thread sees every other owner's last use.
class ThreadSharedObject
{
public:
    ThreadSharedObject() = default;
    ThreadSharedObject(const ThreadSharedObject&) = delete;
    ThreadSharedObject& operator=(const ThreadSharedObject&) = delete;

    /// Takes one more reference.
    void AddRef() { m_RefCount.fetch_add(1, std::memory_order_seq_cst); }

    /// Drops one reference and answers the count left; the last one runs the virtual destructor and frees the
    /// memory under `label`.
    int32_t Release(MemoryLabel label)
    {
        const int32_t left = m_RefCount.fetch_sub(1, std::memory_order_seq_cst) - 1;
        if (left == 0)
            QuarnDelete(this, label);
        return left;
    }

    /// Drops one reference and answers whether it was the last; the object is then the caller's to keep or free.
    bool DropReference() { return m_RefCount.fetch_sub(1, std::memory_order_seq_cst) == 1; }

    /// Drops one reference of an object made with plain `new`; the last one deletes it.
    void ReleaseAndDelete()
    {
        if (m_RefCount.fetch_sub(1, std::memory_order_seq_cst) == 1)
            delete this;
    }

    int32_t GetRefCount() const { return m_RefCount.load(std::memory_order_relaxed); }

    virtual ~ThreadSharedObject() = default;

private:
    std::atomic<int32_t> m_RefCount{1};
};
