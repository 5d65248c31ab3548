/*
 * Multiplies the system's page count by its page size and caches the result in whole megabytes,
 * capped at the largest int.
 */
#include "Platform/Shell/PhysicalMemory.h"

#include <unistd.h>

namespace
{
int AskSystemMemory()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    const unsigned long long megabytes =
        static_cast<unsigned long long>(pages) * static_cast<unsigned long long>(pageSize) / (1024ull * 1024ull);
    return megabytes > 0x7FFFFFFFull ? 0x7FFFFFFF : static_cast<int>(megabytes);
}
} // namespace

int GetPhysicalMemoryMB()
{
    static int s_MemoryMB = 0;
    // Zero doubles as "not known yet", so a failed query is not cached.
    if (s_MemoryMB == 0)
        s_MemoryMB = AskSystemMemory();
    return s_MemoryMB;
}
