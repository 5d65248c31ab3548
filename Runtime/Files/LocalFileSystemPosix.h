// LocalFileSystemPosix: the local-disk handler over POSIX and C standard-library calls.
#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Files/LocalFileSystemHandler.h"

/// Serves every path on the local disk. Open entries hold a FILE* in their file field; failed opens, closes,
/// renames and stream operations leave an error code from the errno table in the entry.
class LocalFileSystemPosix : public LocalFileSystemHandler
{
public:
    LocalFileSystemPosix() = default;
    ~LocalFileSystemPosix() override = default;

    bool Open(FileEntry& entry, int mode, uint32_t flags) override;
    bool ReadAt(FileEntry& entry, uint64_t position, uint64_t size, void* buffer, uint64_t& bytesRead) override;
    bool Read(FileEntry& entry, uint64_t size, void* buffer, uint64_t& bytesRead) override;
    bool WriteAt(FileEntry& entry, uint64_t position, uint64_t size, const void* data,
                 uint64_t& bytesWritten) override;
    bool Write(FileEntry& entry, uint64_t size, const void* data, uint64_t& bytesWritten) override;
    bool Close(FileEntry& entry) override;
    /// Origins: 1 from the start, 2 from the current position, 3 end plus offset; others from the start.
    bool Seek(FileEntry& entry, int64_t offset, int origin) override;
    uint64_t Position(FileEntry& entry) override;
    /// Truncates or extends the file at the entry's path, open or not.
    bool SetSize(FileEntry& entry, uint64_t size) override;
    uint64_t Size(FileEntry& entry) override;

    bool HandlesPath(const char* path) override;
    /// Absolute paths unchanged; "~" paths below the home folder; others below the current directory.
    LabelledString ToAbsolutePath(const char* path) override;
    bool IsAbsolutePath(const char* path) override;
    const char* GetName() override;
    bool GetParentPath(const char* path, LabelledString& parent) override;
    const char* GetLastComponent(const char* path) override;
    bool IsDirectory(FileEntry& entry) override;
    bool QueryEntryAttribute(FileEntry& entry) override;
    bool IsSymbolicLink(FileEntry& entry) override;
    FileTime GetModificationTime(FileEntry& entry) override;
    /// A directory is locked when one of its files is; a file when it cannot be read or locked exclusively.
    bool IsLocked(FileEntry& entry) override;
    /// Nothing to change on this platform: true.
    bool SetFlags(FileEntry& entry, uint32_t mask, uint32_t values) override;
    /// Creates (or truncates to) an empty file.
    bool CreateFile(FileEntry& entry) override;
    bool CreateDirectory(FileEntry& entry) override;
    bool Delete(FileEntry& entry, bool recursive) override;
    bool ResolveSymbolicLink(FileEntry& entry, FileEntry& target) override;
    bool Lock(FileEntry& entry, int operation) override;
    bool Copy(FileEntry& source, FileEntry& destination) override;
    bool Move(FileEntry& source, FileEntry& destination) override;
    /// False when flag 0x1 is asked for, else whether the entry exists.
    bool CanAccess(FileEntry& entry, int flags) override;
    bool Enumerate(FileEntry& entry, FileList& list, bool recursive, uint32_t filterFlags) override;
    bool Exists(FileEntry& entry) override;
    /// One stat of the path.
    FileEntryKind GetEntryKind(FileEntry& entry) override;

    LabelledString GetApplicationPath() override;
    LabelledString GetApplicationFolder() override;
    LabelledString GetManagedFolder() override;
    LabelledString GetDataFolder() override;
    LabelledString GetTemporaryCacheFolder() override;
    LabelledString GetUserDataFolder() override;
    /// "$HOME/.config/quarn3d", created (mode 0700) when missing; empty when HOME is unset or empty.
    LabelledString GetUserConfigFolder() override;
    LabelledString GetLastErrorText() override;
    bool GetPlatformFlag() override;

    /// Maps an errno value to a file error code: EPERM/EACCES 9, ENOENT 1, EXDEV 10, others 14.
    static int32_t ErrorFromErrno(int error);

private:
    /// Appends the listing of `directory` (and below it when recursive); false when a directory cannot be opened.
    bool EnumerateDirectory(const char* directory, FileList& list, bool recursive, uint32_t filterFlags);
    const LabelledString& GetHomeFolder();

    LabelledString m_HomeFolder; ///< Cached at first "~" path; never refreshed.
};

/// The process-wide application path (never set by this system, so empty).
LabelledString& GetLocalApplicationPath();
