#include "Platform/Shell/MonotonicClock.h"

#include <ctime>

namespace
{
double ReadClock()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}
} // namespace

double GetMonotonicSeconds()
{
    static const double s_Start = ReadClock();
    return ReadClock() - s_Start;
}
