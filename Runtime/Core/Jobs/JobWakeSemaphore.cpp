// Wake-semaphore signal and wait over an atomic count, blocking on the platform semaphore only when needed.
#include "Runtime/Core/Jobs/JobWakeSemaphore.h"

#include <limits>

#include <sched.h>

#include "Runtime/Core/Threads/AtomicPair.h"

void JobWakeSemaphore::Signal(uint32_t wakes)
{
    if (wakes == 0)
        return;
    // A read-modify-write rather than a fence and a load: it orders the caller's earlier writes (the work
    // being announced) before the count is read, as a full barrier does, and race detectors understand it.
    int32_t count = m_Count.fetch_add(0, std::memory_order_seq_cst);
    for (;;)
    {
        if (count >= m_Maximum)
            return;
        const int64_t room = int64_t(m_Maximum) - count;
        const int32_t added = int32_t(room < int64_t(wakes) ? room : int64_t(wakes));
        if (m_Count.compare_exchange_weak(count, count + added, std::memory_order_seq_cst))
        {
            // Each wake-up that lands on a negative count releases one blocked worker.
            const int32_t blocked = count < 0 ? (added < -count ? added : -count) : 0;
            for (int32_t i = 0; i < blocked; ++i)
                m_Semaphore.Signal();
            return;
        }
    }
}

void JobWakeSemaphore::Wait()
{
    int32_t count = m_Count.load(std::memory_order_relaxed);
    for (;;)
    {
        if (count <= std::numeric_limits<int32_t>::min() + 1)
            return;
        if (m_Count.compare_exchange_weak(count, count - 1, std::memory_order_seq_cst))
        {
            if (count <= 0)
                WaitForRelease();
            break;
        }
    }
    // Orders the wake-up before the worker's next look at the queues.
    m_Count.fetch_add(0, std::memory_order_seq_cst);
}

void JobWakeSemaphore::WaitForRelease()
{
    // The signal that releases this worker often comes within microseconds (the next scheduled group):
    // taking it from the semaphore's count while it is still awake spares both sides the system call.
    for (int look = 0; look < kWatchLooks; ++look)
    {
        if (m_Semaphore.TryWait())
            return;
        if (look % kWatchLooksPerYield == kWatchLooksPerYield - 1)
            sched_yield();
        else
            for (int pause = 0; pause < kWatchPauses; ++pause)
                SpinPause();
    }
    m_Semaphore.WaitForSignal();
}
