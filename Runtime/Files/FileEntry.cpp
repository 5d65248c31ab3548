// FileEntry: binding a path to its handler, copies, and the one-line forms over the handler.
#include "Runtime/Files/FileEntry.h"

#include <cstring>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileSystemHandler.h"

// Binds a path to the file system handler that serves it and forwards operations to that handler
// or to the access handler. Set finds the handler and attaches the entry; copying attaches the new
// entry as well, while assignment, Clear and the destructor release the entry from its handler.
// Without a handler, operations return false, zero or kFileEntryMissing. Copies start without an
// open file, and Lock passes one on explicitly.
FileEntry::FileEntry()
{
    Reset();
}

FileEntry::FileEntry(const char* path)
{
    // The result is dropped here; a failed Set shows as a null handler and an error in m_Error.
    Set(path);
}

FileEntry::FileEntry(const FileEntry& other)
{
    CopyFrom(other);
}

FileEntry& FileEntry::operator=(const FileEntry& other)
{
    // Self-assignment has to be skipped: it would release the entry and clear its open file.
    if (this != &other)
    {
        // Released while m_Handler and the path still describe the old binding, because CopyFrom
        // overwrites both.
        if (m_Handler != nullptr)
            m_Handler->ReleaseEntry(*this);
        CopyFrom(other);
    }
    return *this;
}

FileEntry::~FileEntry()
{
    if (m_Handler != nullptr)
        m_Handler->ReleaseEntry(*this);
}

void FileEntry::Reset()
{
    m_Path[0] = '\0';
    m_Handler = nullptr;
    m_AccessHandler = nullptr;
    m_File = nullptr;
    m_Error = kFileErrorNone;
}

void FileEntry::CopyFrom(const FileEntry& other)
{
    // The source is always terminated within the buffer; copy it whole.
    std::memcpy(m_Path, other.m_Path, kFilePathCapacity);
    m_Path[kMaxFilePathLength] = '\0';
    m_Handler = other.m_Handler;
    m_AccessHandler = other.m_AccessHandler;
    // The open file stays with the source, so two entries do not end up closing the same one.
    m_File = nullptr;
    m_Error = kFileErrorNone;
    // Comes last, so the handler sees a complete entry.
    if (m_Handler != nullptr)
        m_Handler->AttachEntry(*this);
}

bool FileEntry::Set(const char* path)
{
    Reset();
    if (path == nullptr)
    {
        ErrorString("FileEntry: a null path was given");
        m_Error = kFileErrorFailed;
        return false;
    }
    // The bounded scan stops at the buffer capacity, however long the given string is.
    size_t length = strnlen(path, kFilePathCapacity);
    if (length > kMaxFilePathLength)
    {
        // Cutting the path would silently name another file: refuse it instead.
        ErrorString(FormatString("FileEntry: path is longer than %d characters and is refused: '%.100s...'",
                                 int(kMaxFilePathLength), path));
        m_Error = kFileErrorFailed;
        return false;
    }
    std::memcpy(m_Path, path, length);
    m_Path[length] = '\0';
    // Stored paths use forward slashes only: "Data\Maps\a.bin" is kept as "Data/Maps/a.bin".
    for (char* c = m_Path; *c != '\0'; ++c)
    {
        if (*c == '\\')
            *c = '/';
    }

    FileSystem* fileSystem = GetFileSystemPointer();
    if (fileSystem == nullptr)
    {
        ErrorString("FileEntry: the file system has not been created");
        m_Error = kFileErrorFailed;
        return false;
    }
    // The handler is chosen on the path as the caller wrote it.
    FileSystemHandler* handler = fileSystem->FindHandler(path);
    // The path stays stored although the entry is unbound, so the text can still be read after
    // this failure.
    if (handler == nullptr)
    {
        m_Error = kFileErrorFailed;
        return false;
    }
    handler->AttachEntry(*this);
    return true;
}

void FileEntry::Clear()
{
    // Has to precede Reset, which drops the handler pointer without telling the handler.
    if (m_Handler != nullptr)
        m_Handler->ReleaseEntry(*this);
    Reset();
}

const char* FileEntry::GetLastPathComponent() const
{
    // The result points into m_Path and changes with it. "Data/a.bin" gives "a.bin"; a path ending
    // in a slash gives an empty string.
    const char* slash = std::strrchr(m_Path, '/');
    if (slash != nullptr)
        return slash + 1;
    const char* backslash = std::strrchr(m_Path, '\\');
    if (backslash != nullptr)
        return backslash + 1;
    return m_Path;
}

void FileEntry::SetHandlers(FileSystemHandler* handler, FileAccessorHandler* accessHandler)
{
    m_Handler = handler;
    m_AccessHandler = accessHandler;
}

bool FileEntry::Exists()
{
    return m_Handler != nullptr && m_Handler->Exists(*this);
}

bool FileEntry::IsDirectory()
{
    return m_Handler != nullptr && m_Handler->IsDirectory(*this);
}

bool FileEntry::DirectoryExists()
{
    return m_Handler != nullptr && m_Handler->IsDirectory(*this) && m_Handler->Exists(*this);
}

FileEntryKind FileEntry::GetKind()
{
    return m_Handler != nullptr ? m_Handler->GetEntryKind(*this) : kFileEntryMissing;
}

bool FileEntry::CreateFile()
{
    return m_Handler != nullptr && m_Handler->CreateFile(*this);
}

bool FileEntry::CreateDirectory()
{
    return m_Handler != nullptr && m_Handler->CreateDirectory(*this);
}

bool FileEntry::Delete(bool recursive)
{
    return m_Handler != nullptr && m_Handler->Delete(*this, recursive);
}

bool FileEntry::SetFlags(uint32_t mask, uint32_t values)
{
    return m_Handler != nullptr && m_Handler->SetFlags(*this, mask, values);
}

bool FileEntry::IsLocked()
{
    return m_Handler != nullptr && m_Handler->IsLocked(*this);
}

uint64_t FileEntry::Size()
{
    // Size comes from the access handler, unlike the neighbouring queries, which ask the file
    // system handler.
    return m_AccessHandler != nullptr ? m_AccessHandler->Size(*this) : 0;
}

bool FileEntry::Lock(int operation, FileAccessor* accessor)
{
    // The accessor is left untouched when the lock fails.
    if (m_Handler == nullptr || !m_Handler->Lock(*this, operation))
        return false;
    if (accessor != nullptr)
    {
        accessor->GetEntry() = *this;
        // Assignment has just cleared the copy's file, so it is set again here; both entries then
        // refer to the same file.
        accessor->GetEntry().SetFile(m_File);
    }
    return true;
}
