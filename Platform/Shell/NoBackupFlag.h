// NoBackupFlag: marks files that must be left out of device backups, through an extended attribute.
#pragma once

#include <cstdint>

/// The extended attribute that marks a path as excluded from backups ("user." namespace on Linux).
inline constexpr const char* kNoBackupAttributeName = "user.com.apple.MobileBackup";

/// Platform file flag bits; either one asks for the backup exclusion.
enum PlatformFileFlag : uint32_t
{
    kPlatformFileFlagNoBackup = 0x1,
    kPlatformFileFlagExcludeFromBackup = 0x8,
};

/// With `set`, writes the attribute as the single byte 1; without, removes it.
/// 1 when the system call succeeded, else 0.
int QuarnSetNoBackupFlag(const char* path, bool set);

/// When `mask` has bit 0x1 or 0x8, sets the backup exclusion to whether `values` has bit 0x1 or 0x8
/// and answers whether that succeeded; otherwise does nothing and answers true.
bool SetPlatformFileFlags(const char* path, uint32_t mask, uint32_t values);
