/*
 * Answers elapsed seconds from the system's monotonic clock unless a replacement source is
 * installed, which each call checks for first.
 */
#include "Platform/Shell/MonotonicClock.h"

#include <atomic>
#include <ctime>

namespace
{
double ReadClock()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

std::atomic<double (*)()> gSource{nullptr};
} // namespace

double GetMonotonicSeconds()
{
    if (double (*source)() = gSource.load(std::memory_order_acquire))
        return source();
    // Set before the second reading below, so the first difference cannot be negative.
    static const double s_Start = ReadClock();
    return ReadClock() - s_Start;
}

void SetMonotonicClockSource(double (*source)())
{
    gSource.store(source, std::memory_order_release);
}
