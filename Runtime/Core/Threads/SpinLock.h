// SpinLock: a one-word lock for critical sections of a few loads and stores.
#pragma once

#include <atomic>
#include <cstdint>

#include <sched.h>

/// Not recursive. Spins with a pause hint and yields the processor once the holder seems descheduled, so a
/// preempted holder does not cost a whole time slice of spinning.
class SpinLock
{
public:
    SpinLock() = default;
    SpinLock(const SpinLock&) = delete;
    SpinLock& operator=(const SpinLock&) = delete;

    void Lock()
    {
        if (!m_Locked.exchange(true, std::memory_order_acquire))
            return;
        LockContended();
    }
    void Unlock() { m_Locked.store(false, std::memory_order_release); }
    bool TryLock() { return !m_Locked.load(std::memory_order_relaxed) && !m_Locked.exchange(true, std::memory_order_acquire); }

private:
    void LockContended()
    {
        for (uint32_t spin = 0;; ++spin)
        {
            if (!m_Locked.load(std::memory_order_relaxed) && !m_Locked.exchange(true, std::memory_order_acquire))
                return;
            if (spin < kSpinsBeforeYield)
                __builtin_ia32_pause();
            else
                sched_yield();
        }
    }

    static constexpr uint32_t kSpinsBeforeYield = 128;
    std::atomic<bool> m_Locked{false};
};

/// Holds a SpinLock for the lifetime of the scope.
class SpinLockGuard
{
public:
    explicit SpinLockGuard(SpinLock& lock) : m_Lock(lock) { m_Lock.Lock(); }
    ~SpinLockGuard() { m_Lock.Unlock(); }
    SpinLockGuard(const SpinLockGuard&) = delete;
    SpinLockGuard& operator=(const SpinLockGuard&) = delete;

private:
    SpinLock& m_Lock;
};
