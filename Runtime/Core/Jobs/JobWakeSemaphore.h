// JobWakeSemaphore: the counting semaphore idle job workers block on and scheduling signals.
#pragma once

#include <atomic>
#include <cstdint>

#include "Platform/Shell/Semaphore.h"

/// Count above 0: pending wake-ups (at most the maximum); below 0: the number of blocked workers.
class JobWakeSemaphore
{
public:
    explicit JobWakeSemaphore(int32_t maximum) : m_Maximum(maximum) {}
    JobWakeSemaphore(const JobWakeSemaphore&) = delete;
    JobWakeSemaphore& operator=(const JobWakeSemaphore&) = delete;

    /// Adds one wake-up unless the maximum is reached; releases one blocked worker if there is one.
    void Signal() { Signal(1); }
    /// The same as `count` calls of Signal(), in one atomic step: wake-ups up to the maximum, and one release
    /// of the platform semaphore per blocked worker they reach.
    void Signal(uint32_t count);
    /// Takes one wake-up, blocking when there is none.
    void Wait();

private:
    std::atomic<int32_t> m_Count{0};
    int32_t m_Maximum;
    Semaphore m_Semaphore;
};
