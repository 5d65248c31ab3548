// Semaphore: the counting semaphore engine threads block on, over a POSIX semaphore.
#pragma once

#include <semaphore.h>

/// Counting semaphore starting at 0. Reports no failure.
class Semaphore
{
public:
    Semaphore();
    ~Semaphore();
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    /// Raises the count by one, waking one waiter.
    void Signal();
    /// Waits without time-out until the count is positive, then lowers it by one.
    void WaitForSignal();
    /// Lowers a positive count by one without waiting; false when the count was 0.
    bool TryWait();
    /// Releases the semaphore and starts a new one with count 0.
    void Reset();

private:
    sem_t m_Semaphore;
};
