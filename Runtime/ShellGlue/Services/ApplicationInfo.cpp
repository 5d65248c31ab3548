/*
 * Looks up facts about the installed application on demand and answers repeated calls from memory.
 */
#include "Runtime/ShellGlue/Services/ApplicationInfo.h"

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
    // Never deleted, so it can still be read while static objects are destroyed at exit.
    static ApplicationInfoRecord* s_Record = new ApplicationInfoRecord();
    return *s_Record;
}
} // namespace

std::string GetApplicationVersion()
{
    ApplicationInfoRecord& record = Record();
    // Empty doubles as "not read yet", so a missing entry is looked up again on the next call.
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
