// LocalFileSystemiPhone: the local-disk handler the FileSystem creates, with the mobile-shell specifics, and
// the engine's move-file-or-directory.
#pragma once

#include <cstdint>

#include "Runtime/Files/LocalFileSystemPosix.h"

/// Adds the backup-exclusion flags and takes the bundle and caches folders from the shell.
class LocalFileSystemiPhone : public LocalFileSystemPosix
{
public:
    /// With bit 0x1 or 0x8 in `mask`: the path's backup exclusion becomes whether `values` has either bit;
    /// the result is the shell call's success. Otherwise true.
    bool SetFlags(FileEntry& entry, uint32_t mask, uint32_t values) override;

    /// The main bundle's path.
    LabelledString GetApplicationPath() override;
    /// Same as the application path.
    LabelledString GetApplicationFolder() override;
    /// The shell's caches folder.
    LabelledString GetTemporaryCacheFolder() override;
};

/// Moves a file or directory, keeping a backup of an existing destination file while it works. Fails when
/// the destination's named parent directory is missing, or (unless the paths differ only in ASCII case)
/// when the destination is an existing directory.
bool MoveFileOrDirectory(const char* from, const char* to);
