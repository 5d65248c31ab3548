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
    /// Takes one wake-up, waiting when there is none: a bounded while by watching the platform semaphore
    /// (a wake-up that comes meanwhile costs no system call on either side), then blocked.
    void Wait();

private:
    /// Looks at the platform semaphore before a waiting thread blocks, pauses between two looks, and looks
    /// between two offers of the processor to the system.
    static constexpr int kWatchLooks = 512;
    static constexpr int kWatchPauses = 16;
    static constexpr int kWatchLooksPerYield = 64;
    /// Takes the release a blocked count promised, watching before blocking.
    void WaitForRelease();

    std::atomic<int32_t> m_Count{0};
    int32_t m_Maximum;
    Semaphore m_Semaphore;
};
