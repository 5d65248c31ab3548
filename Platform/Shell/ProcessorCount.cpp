/*
 * Answers the cached online processor count, or an override held in a flag and a value.
 */
#include "Platform/Shell/ProcessorCount.h"

#include <atomic>

#include <unistd.h>

namespace
{
std::atomic<bool> s_Overridden{false};
std::atomic<int> s_Override{0};

int AskSystemProcessors()
{
    long count = sysconf(_SC_NPROCESSORS_ONLN);
    // A failed query counts as one processor.
    return count > 0 ? static_cast<int>(count) : 1;
}
} // namespace

int GetProcessorCount()
{
    if (s_Overridden.load(std::memory_order_acquire))
        return s_Override.load(std::memory_order_relaxed);
    static const int s_Count = AskSystemProcessors();
    return s_Count;
}

void SetProcessorCountOverride(int count)
{
    // The value goes in before the flag's release store, so a reader that sees the flag set also
    // sees this count.
    s_Override.store(count, std::memory_order_relaxed);
    s_Overridden.store(true, std::memory_order_release);
}

void ClearProcessorCountOverride()
{
    s_Overridden.store(false, std::memory_order_release);
}
