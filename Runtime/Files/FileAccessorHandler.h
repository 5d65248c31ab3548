// FileAccessorHandler: the open, read, write, seek, size and close operations performed on a FileEntry.
#pragma once

#include <cstdint>

class FileEntry;

/// Performs the access operations on entries bound to it. Out counts are always written.
class FileAccessorHandler
{
public:
    virtual ~FileAccessorHandler() = default;

    virtual bool Open(FileEntry& entry, int mode, uint32_t flags) = 0;
    virtual bool ReadAt(FileEntry& entry, uint64_t position, uint64_t size, void* buffer, uint64_t& bytesRead) = 0;
    /// Reads at the entry's current position.
    virtual bool Read(FileEntry& entry, uint64_t size, void* buffer, uint64_t& bytesRead) = 0;
    virtual bool WriteAt(FileEntry& entry, uint64_t position, uint64_t size, const void* data,
                         uint64_t& bytesWritten) = 0;
    /// Writes at the entry's current position.
    virtual bool Write(FileEntry& entry, uint64_t size, const void* data, uint64_t& bytesWritten) = 0;
    virtual bool Close(FileEntry& entry) = 0;
    virtual bool Seek(FileEntry& entry, int64_t offset, int origin) = 0;
    virtual uint64_t Position(FileEntry& entry) = 0;
    virtual bool SetSize(FileEntry& entry, uint64_t size) = 0;
    virtual uint64_t Size(FileEntry& entry) = 0;
};
