// The local-disk handler the FileSystem creates: backup exclusion and the shell's bundle and caches folders.
#include "Runtime/Files/LocalFileSystemiPhone.h"

#include "Platform/Shell/NoBackupFlag.h"
#include "Platform/Shell/ShellPaths.h"
#include "Runtime/Files/FileEntry.h"

bool LocalFileSystemiPhone::SetFlags(FileEntry& entry, uint32_t mask, uint32_t values)
{
    const uint32_t backupBits = kFileFlagDontBackup | kFileFlagExcludeFromBackup;
    if ((mask & backupBits) == 0)
        return true;
    const bool exclude = (values & backupBits) != 0;
    return QuarnSetNoBackupFlag(entry.GetPath(), exclude) != 0;
}

LabelledString LocalFileSystemiPhone::GetApplicationPath()
{
    return LabelledString(QuarnGetBundlePath());
}

LabelledString LocalFileSystemiPhone::GetApplicationFolder()
{
    return GetApplicationPath();
}

LabelledString LocalFileSystemiPhone::GetTemporaryCacheFolder()
{
    return LabelledString(QuarnGetCachesPath());
}
