// AsyncOperation: the reference-counted base of every asynchronous load.
#pragma once

#include <atomic>
#include <cstdint>

/// Starts with one reference, the creator's. The count changes only by atomic adds with a full barrier;
/// the last Release destroys the operation through its virtual destructor.
class AsyncOperation
{
public:
    AsyncOperation() = default;
    virtual ~AsyncOperation() = default;
    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;

    void Retain();
    /// Lowers the count; at zero the operation is deleted.
    void Release();
    int32_t GetReferenceCount() const { return m_ReferenceCount.load(std::memory_order_acquire); }

    virtual int32_t GetPriority() const { return 0; }
    /// Engine scale 0-4.
    virtual void SetPriority(int32_t) {}

private:
    std::atomic<int32_t> m_ReferenceCount{1};
};
