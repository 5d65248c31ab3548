// FileSystem: the one virtual file system: mounted handlers, the default handler and the current directory.
#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Files/FileListEntry.h"

class FileSystemHandler;
class HandlerChain;
class LocalFileSystemiPhone;
class MemoryFileSystem;

class FileSystem
{
public:
    /// Creates the local handler and the memory file system (not yet mounted).
    FileSystem();
    /// Deletes the memory file system, the data-archive handler, the chain and the local handler;
    /// mounted handlers are not deleted.
    ~FileSystem();
    FileSystem(const FileSystem&) = delete;
    FileSystem& operator=(const FileSystem&) = delete;

    /// The last-mounted handler that claims `path`, else the default handler. The mount list is locked, so
    /// any thread may look up while another mounts.
    FileSystemHandler* FindHandler(const char* path);

    /// Appends a non-null handler (no duplicate check).
    void MountHandler(FileSystemHandler* handler);
    /// Removes every occurrence of `handler`, keeping the order of the others.
    void UnmountHandler(FileSystemHandler* handler);

    /// The memory file system; the first call mounts it. It stays mounted until the file system ends.
    MemoryFileSystem* GetMemoryFileSystem();

    /// Mounts the data archive at `archivePath` over `mountPoint`; prints a console message on failure.
    void MountDataArchive(const char* mountPoint, const char* archivePath);

    /// The path unchanged when a mounted handler calls it absolute, else the local handler's absolute path.
    LabelledString ToAbsolutePath(const char* path);
    bool IsAbsolutePath(const char* path);

    /// Lists `path` through the handler that claims it. A path too long for an entry gives false.
    bool Enumerate(const char* path, FileList& list, bool recursive, uint32_t filterFlags);
    /// FileEntry(path) and its handler's Delete.
    bool Delete(const char* path, bool recursive);

    LabelledString GetCurrentDirectory();
    /// Stores the new current directory and returns the previous one. A path longer than
    /// kMaxFilePathLength is refused (logged; the current directory is kept).
    LabelledString SetCurrentDirectory(const char* path);

    LocalFileSystemiPhone* GetLocalFileSystem() { return m_LocalHandler; }
    FileSystemHandler* GetLocalHandler();
    FileSystemHandler* GetDefaultHandler() { return m_DefaultHandler; }
    /// The local handler's last-error text.
    LabelledString GetLastErrorText();

private:
    FileSystemHandler* m_DefaultHandler = nullptr;
    LocalFileSystemiPhone* m_LocalHandler = nullptr;
    FileSystemHandler* m_DataArchiveHandler = nullptr;
    HandlerChain* m_DataArchiveChain = nullptr;
    MemoryFileSystem* m_MemoryFileSystem = nullptr;
    dynamic_array<FileSystemHandler*> m_Mounted{kMemFile};
    Mutex m_Mutex;
    int32_t m_MemoryFileSystemUsers = 0;
};

/// The file system; null before CreateFileSystem and after DestroyFileSystem.
FileSystem* GetFileSystemPointer();
/// The file system. Called before CreateFileSystem it logs an error and creates it.
FileSystem& GetFileSystem();
/// Creates the file system once per process (a second call is ignored).
void CreateFileSystem();
/// Destroys the file system and empties the current directory.
void DestroyFileSystem();
