/*
 * Answers each query afresh, from the installed provider if there is one, else by scanning the
 * kernel's route table. The provider is kept in an atomic pointer, so one thread can install it
 * while another queries.
 */
#include "Platform/Shell/Reachability.h"

#include <atomic>
#include <cstdio>

namespace
{
std::atomic<ReachabilityFlagsProvider> gProvider{nullptr};

/// A default route (destination 0) that is up (flag 1) in the kernel's IPv4 routing table.
bool ReadRoutingTable(uint32_t& flags)
{
    FILE* table = std::fopen("/proc/net/route", "r");
    if (table == nullptr)
        return false;
    flags = 0;
    char line[512];
    // The first line names the columns.
    bool header = true;
    while (std::fgets(line, sizeof(line), table) != nullptr)
    {
        if (header)
        {
            header = false;
            continue;
        }
        char name[64];
        unsigned destination = 0, gateway = 0, routeFlags = 0;
        // The numeric columns are hexadecimal: destination 00000000 with flags 0003 counts, with
        // flags 0002 it does not.
        if (std::sscanf(line, "%63s %x %x %x", name, &destination, &gateway, &routeFlags) == 4 && destination == 0 &&
            (routeFlags & 1u) != 0)
            flags |= kReachabilityReachable;
    }
    std::fclose(table);
    // True even when no default route was found: flags of 0 then mean "read, but not reachable".
    return true;
}
} // namespace

void QuarnSetReachabilityFlagsProvider(ReachabilityFlagsProvider provider)
{
    gProvider.store(provider, std::memory_order_release);
}

bool QuarnGetReachabilityFlags(uint32_t& flags)
{
    flags = 0;
    if (ReachabilityFlagsProvider provider = gProvider.load(std::memory_order_acquire))
        return provider(flags);
    return ReadRoutingTable(flags);
}
