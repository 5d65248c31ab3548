// FileSystemHandler: a handler that claims paths and answers the file-system queries on their entries.
#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Files/FileAccessorHandler.h"
#include "Runtime/Files/FileListEntry.h"
#include "Runtime/Files/FileTime.h"

/// Four 32-bit words naming a file uniquely; all zero when unknown.
struct FileIdentity
{
    uint32_t words[4] = {0, 0, 0, 0};
    bool IsZero() const { return (words[0] | words[1] | words[2] | words[3]) == 0; }
};

/// The operations a handler does not provide behave as documented here (error 15 means the entry's
/// error becomes kFileErrorNotSupported).
class FileSystemHandler : public FileAccessorHandler
{
public:
    virtual bool HandlesPath(const char* path) = 0;
    virtual LabelledString ToAbsolutePath(const char* path) = 0;
    virtual bool IsAbsolutePath(const char* path) = 0;
    /// Binds the entry's handler and access handler to this handler.
    virtual void AttachEntry(FileEntry& entry);
    virtual void ReleaseEntry(FileEntry& entry);
    virtual const char* GetName() = 0;
    /// Base: false.
    virtual bool GetParentPath(const char* path, LabelledString& parent);
    /// Base: null.
    virtual const char* GetLastComponent(const char* path);
    virtual bool IsDirectory(FileEntry& entry) = 0;
    /// Base: error 15, false.
    virtual bool QueryEntryAttribute(FileEntry& entry);
    virtual bool IsSymbolicLink(FileEntry& entry);
    /// Base: error 15, zero time.
    virtual FileTime GetModificationTime(FileEntry& entry);
    virtual bool IsLocked(FileEntry& entry);
    /// Base: false.
    virtual bool SetEntryAttribute(FileEntry& entry, int32_t value);
    /// The bits in `mask` take the values of the same bits in `values`. Base: false.
    virtual bool SetFlags(FileEntry& entry, uint32_t mask, uint32_t values);
    virtual bool CreateFile(FileEntry& entry);
    virtual bool CreateDirectory(FileEntry& entry) = 0;
    virtual bool Delete(FileEntry& entry, bool recursive) = 0;
    /// Base: Delete(entry, true), then true whatever it returned.
    virtual bool DeleteAll(FileEntry& entry);
    /// Base: error 15, false.
    virtual bool ResolveSymbolicLink(FileEntry& entry, FileEntry& target);
    virtual bool Lock(FileEntry& entry, int operation);
    virtual bool Copy(FileEntry& source, FileEntry& destination);
    virtual bool Move(FileEntry& source, FileEntry& destination);
    /// Base: all zero.
    virtual FileIdentity GetIdentity(FileEntry& entry);
    /// Base: error 15, false.
    virtual bool CanAccess(FileEntry& entry, int flags);
    /// Appends the listing of the entry's directory to `list`.
    virtual bool Enumerate(FileEntry& entry, FileList& list, bool recursive, uint32_t filterFlags) = 0;
    virtual bool Unlock(FileEntry& entry);
    virtual bool Exists(FileEntry& entry) = 0;
    /// Whether the entry names a file, a directory or nothing, from one look at the handler's state, so that
    /// a path created or removed meanwhile is never half one and half the other. Base: Exists, then
    /// IsDirectory (handlers whose state can change between two queries answer it themselves).
    virtual FileEntryKind GetEntryKind(FileEntry& entry);
};
