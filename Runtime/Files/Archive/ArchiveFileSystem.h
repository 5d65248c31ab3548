// ArchiveFileSystem: the handler that serves the files of mounted bundle archives, read-only, under a mount point.
#pragma once

#include <cstdint>
#include <map>
#include <utility>

#include "Runtime/Core/Containers/FlatHashMap.h"
#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Files/FileSystemHandler.h"

class ArchiveStorageReader;
struct ArchiveNode;

/// Hash of archive paths: h = 5381, then h = h * 33 xor c for every byte.
struct ArchivePathHash
{
    size_t operator()(const LabelledString& text) const;
};

/// Node keys are the storage prefix followed by the node's path; the storage added last wins a shared key.
class ArchiveFileSystem : public FileSystemHandler
{
public:
    /// `mountPoint` is kept without one trailing '/'.
    explicit ArchiveFileSystem(const char* mountPoint);
    /// Releases the storages it opened itself (MountArchive); added storages belong to whoever added them.
    ~ArchiveFileSystem() override;
    ArchiveFileSystem(const ArchiveFileSystem&) = delete;
    ArchiveFileSystem& operator=(const ArchiveFileSystem&) = delete;

    /// Opens the archive at `archivePath` and serves its nodes under `prefix`; false when it cannot be opened
    /// or is mounted already. The archive file stays closed until one of its files is opened.
    bool MountArchive(const char* archivePath, const char* prefix);
    bool AddStorage(ArchiveStorageReader* storage);
    bool RemoveStorage(ArchiveStorageReader* storage);
    bool HasStorages();
    const char* GetMountPoint() const { return m_MountPoint.c_str(); }

    /// Only mode 0 (read); a missing node gives false with the entry's error untouched.
    bool Open(FileEntry& entry, int mode, uint32_t flags) override;
    bool ReadAt(FileEntry& entry, uint64_t position, uint64_t size, void* buffer, uint64_t& bytesRead) override;
    bool Read(FileEntry& entry, uint64_t size, void* buffer, uint64_t& bytesRead) override;
    bool WriteAt(FileEntry& entry, uint64_t position, uint64_t size, const void* data, uint64_t& bytesWritten) override;
    bool Write(FileEntry& entry, uint64_t size, const void* data, uint64_t& bytesWritten) override;
    bool Close(FileEntry& entry) override;
    bool Seek(FileEntry& entry, int64_t offset, int origin) override;
    uint64_t Position(FileEntry& entry) override;
    bool SetSize(FileEntry&, uint64_t) override { return false; }
    /// The open file's size, else the node's; 0 when absent.
    uint64_t Size(FileEntry& entry) override;

    /// The path begins with the mount point, which ends a path component there (IsAbsolutePath).
    bool HandlesPath(const char* path) override;
    /// The mount point joined with the path by one '/'.
    LabelledString ToAbsolutePath(const char* path) override;
    /// The path begins with the mount point and the mount point ends a component there: the path ends, a
    /// '/' follows, or the mount point itself ends with ':' ("archive:").
    bool IsAbsolutePath(const char* path) override;
    const char* GetName() override { return "Archive"; }
    /// `parent` becomes the path's parent; the result is whether that parent is a node.
    bool GetParentPath(const char* path, LabelledString& parent) override;
    const char* GetLastComponent(const char* path) override { return path; }
    /// The node exists and bit 0 of its flags is set.
    bool IsDirectory(FileEntry& entry) override;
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
    FileIdentity GetIdentity(FileEntry&) override { return FileIdentity(); }
    bool CanAccess(FileEntry&, int) override { return false; }
    /// Lists the nodes below the entry's key (all levels when `recursive`); false when the key is not a node
    /// or a node's path was too long to list (that node is left out).
    bool Enumerate(FileEntry& entry, FileList& list, bool recursive, uint32_t filterFlags) override;
    bool Unlock(FileEntry&) override { return false; }
    bool Exists(FileEntry& entry) override;
    /// One lookup under the mutex.
    FileEntryKind GetEntryKind(FileEntry& entry) override;

    /// The path with the mount point (when it begins with it, see IsAbsolutePath) and then one leading '/'
    /// removed.
    LabelledString GetRelativeKey(const char* path) const;

private:
    struct NodeRef
    {
        ArchiveStorageReader* storage;
        const ArchiveNode* node;
    };
    using NodeMap = std::map<LabelledString, NodeRef, std::less<LabelledString>,
                             stl_allocator<std::pair<const LabelledString, NodeRef>, kMemFile>>;

    const NodeRef* FindNode(const char* path);
    /// The rest of `path` after the mount point when the path begins with it at a component boundary; null
    /// otherwise.
    const char* SkipMountPoint(const char* path) const;

    LabelledString m_MountPoint;
    dynamic_array<ArchiveStorageReader*> m_Storages{kMemDynamicArray};
    FlatHashMap<LabelledString, ArchiveStorageReader*, ArchivePathHash> m_Mounted;
    Mutex m_Mutex;
    NodeMap m_Nodes;
};
