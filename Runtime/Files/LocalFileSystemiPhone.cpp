// The local-disk handler the FileSystem creates: backup exclusion and the shell's bundle and caches folders;
// the engine's move-file-or-directory over the safe move.
#include "Runtime/Files/LocalFileSystemiPhone.h"

#include <strings.h>

#include "Platform/Shell/NoBackupFlag.h"
#include "Platform/Shell/ShellPaths.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Files/FileEntry.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Files/SafeMove.h"

// Refines the disk handler for the mobile shell: backup exclusion and the bundle and caches paths
// come from shell calls, while other operations are inherited. The free move function checks the
// destination first, then hands two entries to MoveEntry.
bool LocalFileSystemiPhone::SetFlags(FileEntry& entry, uint32_t mask, uint32_t values)
{
    const uint32_t backupBits = kFileFlagDontBackup | kFileFlagExcludeFromBackup;
    if ((mask & backupBits) == 0)
        return true;
    // `values` is not narrowed by `mask`: mask 0x1 with values 0x8 still turns the exclusion on.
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

bool MoveFileOrDirectory(const char* from, const char* to)
{
    if (from == nullptr || to == nullptr)
        return false;
    const LabelledString parent = ParentPath(to);
    if (!parent.empty() && !DirectoryExistsAtPath(parent.c_str()))
        return false;
    // On a case-insensitive volume, renaming "Data" to "data" finds the source itself at the
    // destination, so a case-only change skips this check.
    if (strcasecmp(from, to) != 0 && DirectoryExistsAtPath(to))
        return false;
    FileEntry source;
    FileEntry destination;
    if (!source.Set(from) || !destination.Set(to))
        return false;
    return MoveEntry(source, destination, kSafeMoveKeepBackup);
}
