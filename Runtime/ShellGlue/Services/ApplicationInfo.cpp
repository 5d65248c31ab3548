#include "Runtime/ShellGlue/Services/ApplicationInfo.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include "Platform/Shell/BundlePropertyLists.h"

namespace
{
struct ApplicationInfoRecord
{
    std::string version;
    std::string bundleIdentifier;
};

ApplicationInfoRecord& Record()
{
    static ApplicationInfoRecord* s_Record = new ApplicationInfoRecord();
    return *s_Record;
}
} // namespace

std::string GetApplicationVersion()
{
    ApplicationInfoRecord& record = Record();
    if (record.version.empty())
        QuarnGetInfoString("CFBundleShortVersionString", record.version);
    return record.version;
}

std::string GetBundleIdentifier()
{
    ApplicationInfoRecord& record = Record();
    if (record.bundleIdentifier.empty())
        QuarnGetInfoString("CFBundleIdentifier", record.bundleIdentifier);
    return record.bundleIdentifier;
}

int32_t GetInstallMode()
{
    static const int32_t s_Mode = QuarnGetInstallMode();
    return s_Mode;
}

int32_t GetInternetReachability()
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return 0;
    int32_t reachability = 0;
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next)
    {
        if (entry->ifa_addr == nullptr || (entry->ifa_flags & IFF_UP) == 0 || (entry->ifa_flags & IFF_LOOPBACK) != 0)
            continue;
        if (entry->ifa_addr->sa_family == AF_INET || entry->ifa_addr->sa_family == AF_INET6)
        {
            reachability = 2;
            break;
        }
    }
    freeifaddrs(list);
    return reachability;
}
