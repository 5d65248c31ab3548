// FileHandle: opening with retries, closing, and position-tracking reads and writes.
#include "Runtime/Files/FileHandle.h"

#include <chrono>
#include <string>
#include <thread>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Files/FileAccessor.h"

FileHandle::~FileHandle()
{
    Close();
}

bool FileHandle::Open(const char* path, int mode, uint32_t flags)
{
    FileEntry entry(path);
    return Open(entry, mode, flags);
}

bool FileHandle::Open(const FileEntry& entry, int mode, uint32_t flags)
{
    // Copy the entry before releasing the old one: the caller may have passed the handle's own entry.
    FileEntry* newEntry = QUARN_NEW(FileEntry, kMemResource)(entry);

    if (m_Entry != nullptr)
    {
        QuarnDelete(m_Entry, kMemResource);
        m_Entry = nullptr;
    }
    if (m_Accessor != nullptr)
    {
        m_Accessor->Close();
        QuarnDelete(m_Accessor, kMemResource);
        m_Accessor = nullptr;
    }
    m_Position = 0;

    m_Entry = newEntry;
    m_Accessor = QUARN_NEW(FileAccessor, kMemResource)();

    int attempts = (flags & kFileHandleRetryOpen) ? 5 : 1;
    bool opened = m_Accessor->Open(*m_Entry, mode, 0);
    while (!opened && --attempts > 0)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        opened = m_Accessor->Open(*m_Entry, mode, 0);
    }
    if (!opened)
    {
        Close();
        return false;
    }
    return true;
}

bool FileHandle::Close()
{
    bool result = true;
    if (m_Accessor != nullptr && !m_Accessor->Close())
    {
        std::string message = "Closing file ";
        message += m_Entry != nullptr ? m_Entry->GetPath() : "";
        ErrorString(message);
        result = false;
    }
    QuarnDelete(m_Entry, kMemResource);
    QuarnDelete(m_Accessor, kMemResource);
    m_Entry = nullptr;
    m_Accessor = nullptr;
    return result;
}

uint64_t FileHandle::Read(void* buffer, uint64_t size)
{
    if (m_Accessor == nullptr)
        return 0;
    uint64_t bytesRead = 0;
    m_Accessor->Read(size, buffer, bytesRead);
    m_Position += bytesRead;
    return bytesRead;
}

uint64_t FileHandle::ReadAt(uint64_t position, void* buffer, uint64_t size)
{
    if (m_Accessor == nullptr)
        return 0;
    uint64_t bytesRead = 0;
    m_Accessor->ReadAt(position, size, buffer, bytesRead);
    m_Position = position + bytesRead;
    return bytesRead;
}

bool FileHandle::Write(const void* buffer, uint64_t size)
{
    if (m_Accessor == nullptr)
        return false;
    uint64_t bytesWritten = 0;
    bool written = m_Accessor->Write(size, buffer, bytesWritten);
    m_Position += bytesWritten;
    return written && bytesWritten == size;
}

uint64_t FileHandle::Size()
{
    return m_Entry != nullptr ? m_Entry->Size() : 0;
}

bool FileHandle::Lock(int operation)
{
    return m_Entry != nullptr && m_Entry->Lock(operation);
}
