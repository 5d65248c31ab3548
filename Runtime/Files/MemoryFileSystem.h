// MemoryFileSystem: the handler of paths under the "mem:" prefix (claiming and absolute paths only so far;
// it holds no files yet, so every file operation answers false or 0).
#pragma once

#include "Runtime/Files/FileSystemHandler.h"

class MemoryFileSystem : public FileSystemHandler
{
public:
    /// `prefix` is stored without one trailing '/' ("mem:/" gives "mem:").
    explicit MemoryFileSystem(const char* prefix);

    const char* GetPrefix() const { return m_Prefix.c_str(); }

    bool Open(FileEntry& entry, int mode, uint32_t flags) override { return false; }
    bool ReadAt(FileEntry&, uint64_t, uint64_t, void*, uint64_t& bytesRead) override;
    bool Read(FileEntry&, uint64_t, void*, uint64_t& bytesRead) override;
    bool WriteAt(FileEntry&, uint64_t, uint64_t, const void*, uint64_t& bytesWritten) override;
    bool Write(FileEntry&, uint64_t, const void*, uint64_t& bytesWritten) override;
    bool Close(FileEntry& entry) override { return false; }
    bool Seek(FileEntry&, int64_t, int) override { return false; }
    uint64_t Position(FileEntry&) override { return 0; }
    bool SetSize(FileEntry&, uint64_t) override { return false; }
    uint64_t Size(FileEntry&) override { return 0; }

    /// The prefix occurs anywhere in the path.
    bool HandlesPath(const char* path) override;
    /// The prefix joined with the path by one '/'.
    LabelledString ToAbsolutePath(const char* path) override;
    /// The path begins with the prefix.
    bool IsAbsolutePath(const char* path) override;
    const char* GetName() override { return "Memory"; }
    const char* GetLastComponent(const char* path) override;
    bool IsDirectory(FileEntry&) override { return false; }
    bool QueryEntryAttribute(FileEntry&) override { return false; }
    bool IsSymbolicLink(FileEntry&) override { return false; }
    FileTime GetModificationTime(FileEntry&) override { return FileTime(); }
    bool IsLocked(FileEntry&) override { return false; }
    bool SetEntryAttribute(FileEntry&, int32_t) override { return false; }
    bool SetFlags(FileEntry&, uint32_t, uint32_t) override { return false; }
    bool CreateFile(FileEntry&) override { return false; }
    bool CreateDirectory(FileEntry&) override { return false; }
    bool Delete(FileEntry&, bool) override { return false; }
    bool DeleteAll(FileEntry&) override { return false; }
    bool ResolveSymbolicLink(FileEntry&, FileEntry&) override { return false; }
    bool Lock(FileEntry&, int) override { return false; }
    bool Copy(FileEntry&, FileEntry&) override { return false; }
    bool Move(FileEntry&, FileEntry&) override { return false; }
    FileIdentity GetIdentity(FileEntry&) override { return FileIdentity(); }
    bool CanAccess(FileEntry&, int) override { return false; }
    bool Enumerate(FileEntry&, FileList&, bool, uint32_t) override { return false; }
    bool Unlock(FileEntry&) override { return false; }
    bool Exists(FileEntry&) override { return false; }

private:
    LabelledString m_Prefix;
};
