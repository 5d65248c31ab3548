// Shared file-system constants: error codes, open modes, seek origins, lock operations, file flags, path limit.
#pragma once

#include <cstddef>
#include <cstdint>

/// Room of a path buffer: at most kMaxFilePathLength characters and a terminator.
inline constexpr size_t kFilePathCapacity = 1040;
inline constexpr size_t kMaxFilePathLength = kFilePathCapacity - 1;

/// Code of the last failed operation on an entry.
enum FileError : int32_t
{
    kFileErrorNone = 0,
    kFileErrorNotFound = 1,
    kFileErrorAccessDenied = 9,
    kFileErrorCrossDevice = 10,
    kFileErrorFailed = 14,
    kFileErrorNotSupported = 15,
};

/// What a path names, as GetEntryKind answers it from one look at the handler's state.
enum FileEntryKind : int32_t
{
    kFileEntryMissing = 0,
    kFileEntryFile = 1,
    kFileEntryDirectory = 2,
};

/// Open modes.
enum FileOpenMode : int
{
    kFileOpenRead = 0,      ///< existing file, read only
    kFileOpenWrite = 1,     ///< create or truncate, write only
    kFileOpenReadWrite = 2, ///< read and write; a missing file is created
    kFileOpenAppend = 3,    ///< create if missing, position at the end
};

/// Seek origins.
enum FileSeekOrigin : int
{
    kSeekBegin = 1,
    kSeekCurrent = 2,
    kSeekEnd = 3,
};

/// Lock operations (the flock values).
enum FileLockOperation : int
{
    kFileLockShared = 1,
    kFileLockExclusive = 2,
    kFileLockNonBlocking = 4,
    kFileLockUnlock = 8,
};

/// File flags of SetFlags. Bits 0x1 and 0x8 exclude a path from the device backup; 0x2 has no effect.
enum FileFlags : uint32_t
{
    kFileFlagDontBackup = 0x1,
    kFileFlagTemporary = 0x2,
    kFileFlagExcludeFromBackup = 0x8,
};

/// FileHandle::Open flag: retry a failing open (5 attempts, 0.2 s apart).
inline constexpr uint32_t kFileHandleRetryOpen = 0x2;
