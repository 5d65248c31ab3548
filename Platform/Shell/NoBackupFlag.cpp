/*
 * Turns flag bits into one extended attribute on a path, reporting failures of the system call as
 * 0 or false.
 */
#include "Platform/Shell/NoBackupFlag.h"

#include <sys/xattr.h>

int QuarnSetNoBackupFlag(const char* path, bool set)
{
    if (path == nullptr)
        return 0;
    int result;
    if (set)
    {
        const unsigned char value = 1;
        result = setxattr(path, kNoBackupAttributeName, &value, sizeof(value), 0);
    }
    else
    {
        // Removing an attribute the path does not have is an error, so clearing an unmarked path
        // answers 0.
        result = removexattr(path, kNoBackupAttributeName);
    }
    return result == 0 ? 1 : 0;
}

bool SetPlatformFileFlags(const char* path, uint32_t mask, uint32_t values)
{
    const uint32_t backupBits = kPlatformFileFlagNoBackup | kPlatformFileFlagExcludeFromBackup;
    if ((mask & backupBits) == 0)
        return true;
    return QuarnSetNoBackupFlag(path, (values & backupBits) != 0) == 1;
}
