// FileHandle: a heap-owned accessor with a read/write position and an opening retry.
#pragma once

#include <cstdint>

#include "Runtime/Files/FileEntry.h"

class FileAccessor;

class FileHandle
{
public:
    FileHandle() = default;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle();

    /// Releases any previous file, then opens; flag kFileHandleRetryOpen tries 5 times, 0.2 s apart.
    /// A handle whose open failed is closed.
    bool Open(const char* path, int mode, uint32_t flags = 0);
    bool Open(const FileEntry& entry, int mode, uint32_t flags = 0);
    /// Closes and frees the file; a failing close logs "Closing file <path>" and returns false.
    bool Close();
    bool IsOpen() const { return m_Entry != nullptr && m_Accessor != nullptr; }

    /// Reads at the handle's position and advances it; returns the bytes read.
    uint64_t Read(void* buffer, uint64_t size);
    /// Reads at `position`; the handle's position becomes position plus the bytes read.
    uint64_t ReadAt(uint64_t position, void* buffer, uint64_t size);
    /// Writes at the handle's position and advances it by the bytes written; true only when all were written.
    bool Write(const void* buffer, uint64_t size);
    uint64_t Size();
    /// Locks the handle's own entry (see FileEntry::Lock).
    bool Lock(int operation);

    uint64_t GetPosition() const { return m_Position; }
    FileAccessor* GetAccessor() { return m_Accessor; }

private:
    FileEntry* m_Entry = nullptr;
    FileAccessor* m_Accessor = nullptr;
    uint64_t m_Position = 0;
};
