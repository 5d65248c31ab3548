// FileSystem: handler claiming, mounting, the data archive, absolute paths and the current directory.
#include "Runtime/Files/FileSystem.h"

#include <cstring>

#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Files/Archive/ArchiveFileSystem.h"
#include "Runtime/Files/FileEntry.h"
#include "Runtime/Files/HandlerChain.h"
#include "Runtime/Files/LocalFileSystemiPhone.h"
#include "Runtime/Files/MemoryFileSystem.h"

namespace
{
FileSystem* g_FileSystem = nullptr;

/// The process-wide current directory; outlives the file system.
char g_CurrentDirectory[kFilePathCapacity] = {};

Mutex& CurrentDirectoryMutex()
{
    static Mutex mutex;
    return mutex;
}
} // namespace

FileSystem::FileSystem()
{
    m_LocalHandler = QUARN_NEW(LocalFileSystemiPhone, kMemFile)();
    m_DefaultHandler = m_LocalHandler;
    m_MemoryFileSystem = QUARN_NEW(MemoryFileSystem, kMemFile)("mem:/");
}

FileSystem::~FileSystem()
{
    QuarnDelete(m_MemoryFileSystem, kMemFile);
    QuarnDelete(m_DataArchiveHandler, kMemFile);
    QuarnDelete(m_DataArchiveChain, kMemFile);
    QuarnDelete(m_LocalHandler, kMemFile);
    m_MemoryFileSystem = nullptr;
    m_DataArchiveHandler = nullptr;
    m_DataArchiveChain = nullptr;
    m_LocalHandler = nullptr;
    m_DefaultHandler = nullptr;
    m_Mounted = dynamic_array<FileSystemHandler*>(kMemFile);
}

FileSystemHandler* FileSystem::FindHandler(const char* path)
{
    if (path == nullptr)
        path = "";
    AutoLock lock(m_Mutex);
    for (size_t i = m_Mounted.size(); i-- > 0;)
    {
        if (m_Mounted[i]->HandlesPath(path))
            return m_Mounted[i];
    }
    return m_DefaultHandler;
}

void FileSystem::MountHandler(FileSystemHandler* handler)
{
    if (handler == nullptr)
        return;
    AutoLock lock(m_Mutex);
    m_Mounted.push_back(handler);
}

void FileSystem::UnmountHandler(FileSystemHandler* handler)
{
    AutoLock lock(m_Mutex);
    size_t kept = 0;
    for (size_t i = 0; i < m_Mounted.size(); ++i)
    {
        if (m_Mounted[i] != handler)
            m_Mounted[kept++] = m_Mounted[i];
    }
    m_Mounted.resize_uninitialized(kept);
}

MemoryFileSystem* FileSystem::GetMemoryFileSystem()
{
    AutoLock lock(m_Mutex);
    if (m_MemoryFileSystemUsers++ == 0)
        MountHandler(m_MemoryFileSystem);
    return m_MemoryFileSystem;
}

void FileSystem::MountDataArchive(const char* mountPoint, const char* archivePath)
{
    FileEntry archive(archivePath);
    if (archive.GetHandler() == nullptr || !archive.Exists())
        return;
    if (m_DataArchiveHandler != nullptr)
    {
        ConsolePrintf("Player data archive is already mounted!");
        return;
    }
    ArchiveFileSystem* archiveHandler = QUARN_NEW(ArchiveFileSystem, kMemFile)(mountPoint);
    if (!archiveHandler->MountArchive(archivePath, ""))
    {
        ConsolePrintf("Failed to install Player data archive: %s!", archivePath);
        QuarnDelete(archiveHandler, kMemFile);
        return;
    }
    // Paths no mounted handler claims are tried in the archive first, then on the local disk.
    HandlerChain* chain = QUARN_NEW(HandlerChain, kMemFile)();
    chain->AddHandler(m_LocalHandler);
    chain->AddHandler(archiveHandler);
    m_DataArchiveHandler = archiveHandler;
    m_DataArchiveChain = chain;
    m_DefaultHandler = chain;
}

LabelledString FileSystem::ToAbsolutePath(const char* path)
{
    if (path == nullptr)
        path = "";
    AutoLock lock(m_Mutex);
    for (size_t i = m_Mounted.size(); i-- > 0;)
    {
        if (m_Mounted[i]->IsAbsolutePath(path))
            return LabelledString(path);
    }
    return m_LocalHandler != nullptr ? m_LocalHandler->ToAbsolutePath(path) : LabelledString(path);
}

bool FileSystem::IsAbsolutePath(const char* path)
{
    if (path == nullptr)
        return false;
    AutoLock lock(m_Mutex);
    for (size_t i = m_Mounted.size(); i-- > 0;)
    {
        if (m_Mounted[i]->IsAbsolutePath(path))
            return true;
    }
    return m_LocalHandler != nullptr && m_LocalHandler->IsAbsolutePath(path);
}

bool FileSystem::Enumerate(const char* path, FileList& list, bool recursive, uint32_t filterFlags)
{
    if (path == nullptr)
        return false;
    size_t length = strnlen(path, kFilePathCapacity);
    if (length > kMaxFilePathLength)
    {
        ErrorString(FormatString("Enumerate: path is longer than %d characters and is refused: '%.100s...'",
                                 int(kMaxFilePathLength), path));
        return false;
    }
    FileSystemHandler* handler = FindHandler(path);
    if (handler == nullptr)
        return false;
    // The listing sees the path exactly as given: separators are not converted here.
    FileEntry entry;
    std::memcpy(entry.m_Path, path, length);
    entry.m_Path[length] = '\0';
    handler->AttachEntry(entry);
    return handler->Enumerate(entry, list, recursive, filterFlags);
}

bool FileSystem::Delete(const char* path, bool recursive)
{
    FileEntry entry(path);
    return entry.Delete(recursive);
}

LabelledString FileSystem::GetCurrentDirectory()
{
    AutoLock lock(CurrentDirectoryMutex());
    return LabelledString(g_CurrentDirectory);
}

LabelledString FileSystem::SetCurrentDirectory(const char* path)
{
    AutoLock lock(CurrentDirectoryMutex());
    LabelledString previous(g_CurrentDirectory);
    if (path == nullptr)
    {
        ErrorString("SetCurrentDirectory: a null path was given");
        return previous;
    }
    size_t length = strnlen(path, kFilePathCapacity);
    if (length > kMaxFilePathLength)
    {
        ErrorString(FormatString("SetCurrentDirectory: path is longer than %d characters and is refused: '%.100s...'",
                                 int(kMaxFilePathLength), path));
        return previous;
    }
    std::memcpy(g_CurrentDirectory, path, length);
    g_CurrentDirectory[length] = '\0';
    return previous;
}

FileSystemHandler* FileSystem::GetLocalHandler()
{
    return m_LocalHandler;
}

LabelledString FileSystem::GetLastErrorText()
{
    return m_LocalHandler != nullptr ? m_LocalHandler->GetLastErrorText() : LabelledString();
}

FileSystem* GetFileSystemPointer()
{
    return g_FileSystem;
}

FileSystem& GetFileSystem()
{
    if (g_FileSystem == nullptr)
    {
        ErrorString("The file system was used before it was created; creating it now");
        CreateFileSystem();
    }
    return *g_FileSystem;
}

void CreateFileSystem()
{
    if (g_FileSystem != nullptr)
        return;
    g_FileSystem = QUARN_NEW(FileSystem, kMemFile)();
}

void DestroyFileSystem()
{
    QuarnDelete(g_FileSystem, kMemFile);
    g_FileSystem = nullptr;
    AutoLock lock(CurrentDirectoryMutex());
    g_CurrentDirectory[0] = '\0';
}
