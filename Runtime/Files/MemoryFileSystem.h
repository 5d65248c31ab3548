// MemoryFileSystem: the handler of paths under the "mem:" prefix, a flat table of in-memory files and
// directories keyed by their lower-cased path.
#pragma once

#include <functional>
#include <map>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/STLAllocator.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Files/FileSystemHandler.h"
#include "Runtime/Files/FileTime.h"

class MemoryFileData;

/// One table entry: a file (with data) or a directory (without).
struct MemoryFileNode
{
    /// Node states.
    enum : int32_t
    {
        kOpenForReading = 1,
        kOpenForWriting = 2,
        kClosed = 8,
    };

    MemoryFileData* data = nullptr; ///< one reference; null for a directory
    FileTime time;                  ///< always zero
    int32_t state = kClosed;
};

class MemoryFileSystem : public FileSystemHandler
{
public:
    /// `prefix` is stored without one trailing '/' ("mem:/" gives "mem:").
    explicit MemoryFileSystem(const char* prefix);
    /// Releases every node's data.
    ~MemoryFileSystem() override;
    MemoryFileSystem(const MemoryFileSystem&) = delete;
    MemoryFileSystem& operator=(const MemoryFileSystem&) = delete;

    const char* GetPrefix() const { return m_Prefix.c_str(); }

    /// The table key of a path: the text after the prefix, without leading '/' and one trailing '/',
    /// ASCII letters lower-cased. The empty key is the root.
    LabelledString KeyOf(const char* path) const;

    /// Modes 1-3 create a missing file and refuse a file open for writing or a directory; mode 0 refuses a
    /// missing file or one open for writing (a directory opens as an empty file).
    bool Open(FileEntry& entry, int mode, uint32_t flags) override;
    bool ReadAt(FileEntry& entry, uint64_t position, uint64_t size, void* buffer, uint64_t& bytesRead) override;
    bool Read(FileEntry& entry, uint64_t size, void* buffer, uint64_t& bytesRead) override;
    bool WriteAt(FileEntry& entry, uint64_t position, uint64_t size, const void* data, uint64_t& bytesWritten) override;
    bool Write(FileEntry& entry, uint64_t size, const void* data, uint64_t& bytesWritten) override;
    /// Frees the open file; the node counts as closed once no open file shares its data.
    bool Close(FileEntry& entry) override;
    bool Seek(FileEntry& entry, int64_t offset, int origin) override;
    uint64_t Position(FileEntry& entry) override;
    bool SetSize(FileEntry& entry, uint64_t size) override;
    /// The open file's size, else the node's.
    uint64_t Size(FileEntry& entry) override;

    /// The path begins with the prefix.
    bool HandlesPath(const char* path) override;
    /// The prefix joined with the path by one '/'.
    LabelledString ToAbsolutePath(const char* path) override;
    /// The path begins with the prefix.
    bool IsAbsolutePath(const char* path) override;
    const char* GetName() override { return "Memory"; }
    /// The parent path; true when a node exists for it.
    bool GetParentPath(const char* path, LabelledString& parent) override;
    const char* GetLastComponent(const char* path) override;
    bool IsDirectory(FileEntry& entry) override;
    bool QueryEntryAttribute(FileEntry&) override { return false; }
    bool IsSymbolicLink(FileEntry&) override { return false; }
    FileTime GetModificationTime(FileEntry& entry) override;
    /// The node is a file open for writing.
    bool IsLocked(FileEntry& entry) override;
    bool SetEntryAttribute(FileEntry&, int32_t) override { return false; }
    bool SetFlags(FileEntry&, uint32_t, uint32_t) override { return false; }
    /// An empty file when no node exists.
    bool CreateFile(FileEntry& entry) override;
    /// A directory node when no node exists; parents are not created (the table is flat).
    bool CreateDirectory(FileEntry& entry) override;
    /// A directory with nodes below it needs `recursive`. The root cannot be deleted.
    bool Delete(FileEntry& entry, bool recursive) override;
    bool DeleteAll(FileEntry&) override { return false; }
    bool ResolveSymbolicLink(FileEntry&, FileEntry&) override { return false; }
    /// Locking is not supported: false.
    bool Lock(FileEntry& entry, int operation) override;
    bool Copy(FileEntry&, FileEntry&) override { return false; }
    /// Moves a file node onto a missing node or a closed file; files open on the source keep its data.
    bool Move(FileEntry& source, FileEntry& destination) override;
    FileIdentity GetIdentity(FileEntry&) override { return FileIdentity(); }
    bool CanAccess(FileEntry&, int) override { return false; }
    /// Lists the nodes below the entry's directory key (absolute paths when the entry's path is); false when
    /// the key is not a node or a node's path was too long to list (that node is left out).
    bool Enumerate(FileEntry& entry, FileList& list, bool recursive, uint32_t filterFlags) override;
    bool Unlock(FileEntry& entry) override;
    bool Exists(FileEntry& entry) override;
    /// One lookup under the mutex.
    FileEntryKind GetEntryKind(FileEntry& entry) override;

private:
    using NodeMap = std::map<LabelledString, MemoryFileNode*, std::less<>,
                             stl_allocator<std::pair<const LabelledString, MemoryFileNode*>, kMemFile>>;

    /// A new node owning `data` (may be null), under label "File".
    static MemoryFileNode* NewNode(MemoryFileData* data);
    /// Releases the node's data and frees it.
    static void FreeNode(MemoryFileNode* node);
    /// An empty multi-block data object for a new file.
    static MemoryFileData* NewFileData();
    MemoryFileNode* FindNode(const LabelledString& key);

    NodeMap m_Nodes;
    Mutex m_Mutex;
    LabelledString m_Prefix;
};
