// FileEntry: a path bound to the handler that claims it, with the open file and the last error.
#pragma once

#include <cstdint>

#include "Runtime/Files/FileTypes.h"

class FileAccessor;
class FileAccessorHandler;
class FileSystemHandler;

/// Value type, copied freely. A copy is re-bound like a new entry and never shares the open file.
class FileEntry
{
public:
    FileEntry();
    /// Binds `path` (see Set).
    explicit FileEntry(const char* path);
    FileEntry(const FileEntry& other);
    FileEntry& operator=(const FileEntry& other);
    ~FileEntry();

    /// Resets the entry, stores the path with '\\' turned into '/', and binds the handler that claims the
    /// path as passed. A null path or one longer than kMaxFilePathLength is refused: the entry stays empty
    /// without a handler, its error is kFileErrorFailed, an error is logged and the result is false.
    bool Set(const char* path);
    /// Releases the entry from its handler and empties it.
    void Clear();

    const char* GetPath() const { return m_Path; }
    /// The text after the last '/', else after the last '\\', else the whole path.
    const char* GetLastPathComponent() const;

    FileSystemHandler* GetHandler() const { return m_Handler; }
    FileAccessorHandler* GetAccessHandler() const { return m_AccessHandler; }
    /// Sets both handlers without notifying either (used by handlers that bind an entry to themselves).
    void SetHandlers(FileSystemHandler* handler, FileAccessorHandler* accessHandler);

    /// The stream the access handler opened (a C stream, an IFile, ...); null when closed.
    void* GetFile() const { return m_File; }
    void SetFile(void* file) { m_File = file; }

    int32_t GetError() const { return m_Error; }
    void SetError(int32_t error) { m_Error = error; }

    // One-line forms over the entry's handler; false or 0 without one.
    bool Exists();
    bool IsDirectory();
    /// IsDirectory and then Exists.
    bool DirectoryExists();
    /// The handler's GetEntryKind; kFileEntryMissing without a handler.
    FileEntryKind GetKind();
    bool CreateFile();
    bool CreateDirectory();
    bool Delete(bool recursive);
    bool SetFlags(uint32_t mask, uint32_t values);
    bool IsLocked();
    /// Asks the access handler.
    uint64_t Size();
    /// The handler's Lock. On success, when `accessor` is given it receives a copy of the entry and the
    /// entry's open file.
    bool Lock(int operation, FileAccessor* accessor = nullptr);

private:
    friend class FileSystem;

    void Reset();
    void CopyFrom(const FileEntry& other);

    char m_Path[kFilePathCapacity];
    FileSystemHandler* m_Handler;
    FileAccessorHandler* m_AccessHandler;
    void* m_File;
    int32_t m_Error;
};
