// HandlerChain: a handler that tries an ordered list of handlers, the last added first.
#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Files/FileSystemHandler.h"

/// The handlers are not owned. A handler that opens an entry binds the entry to itself.
class HandlerChain : public FileSystemHandler
{
public:
    HandlerChain();
    /// Appends `handler` (null is ignored); it is tried before the handlers added earlier.
    void AddHandler(FileSystemHandler* handler);

    bool Open(FileEntry& entry, int mode, uint32_t flags) override;
    bool ReadAt(FileEntry& entry, uint64_t position, uint64_t size, void* buffer, uint64_t& bytesRead) override;
    bool Read(FileEntry& entry, uint64_t size, void* buffer, uint64_t& bytesRead) override;
    bool WriteAt(FileEntry& entry, uint64_t position, uint64_t size, const void* data, uint64_t& bytesWritten) override;
    bool Write(FileEntry& entry, uint64_t size, const void* data, uint64_t& bytesWritten) override;
    bool Close(FileEntry& entry) override;
    bool Seek(FileEntry& entry, int64_t offset, int origin) override;
    uint64_t Position(FileEntry& entry) override;
    bool SetSize(FileEntry& entry, uint64_t size) override;
    uint64_t Size(FileEntry& entry) override;

    bool HandlesPath(const char* path) override;
    LabelledString ToAbsolutePath(const char* path) override;
    bool IsAbsolutePath(const char* path) override;
    const char* GetName() override { return "Chain"; }
    bool GetParentPath(const char* path, LabelledString& parent) override;
    const char* GetLastComponent(const char* path) override;
    bool IsDirectory(FileEntry& entry) override;
    bool QueryEntryAttribute(FileEntry& entry) override;
    bool IsSymbolicLink(FileEntry& entry) override;
    FileTime GetModificationTime(FileEntry& entry) override;
    bool IsLocked(FileEntry& entry) override;
    bool SetEntryAttribute(FileEntry& entry, int32_t value) override;
    bool SetFlags(FileEntry& entry, uint32_t mask, uint32_t values) override;
    bool CreateFile(FileEntry& entry) override;
    bool CreateDirectory(FileEntry& entry) override;
    bool Delete(FileEntry& entry, bool recursive) override;
    bool DeleteAll(FileEntry& entry) override;
    bool ResolveSymbolicLink(FileEntry& entry, FileEntry& target) override;
    bool Lock(FileEntry& entry, int operation) override;
    bool Copy(FileEntry& source, FileEntry& destination) override;
    bool Move(FileEntry& source, FileEntry& destination) override;
    FileIdentity GetIdentity(FileEntry& entry) override;
    bool CanAccess(FileEntry& entry, int flags) override;
    bool Enumerate(FileEntry& entry, FileList& list, bool recursive, uint32_t filterFlags) override;
    bool Unlock(FileEntry& entry) override { return false; }
    bool Exists(FileEntry& entry) override;
    /// The answer of the last handler added that has the entry.
    FileEntryKind GetEntryKind(FileEntry& entry) override;

private:
    /// The last handler added whose Exists(entry) is true, or null.
    FileSystemHandler* FirstExisting(FileEntry& entry);

    dynamic_array<FileSystemHandler*> m_Handlers{kMemFile};
};
