// IFile: the open-file object of the in-memory and archive handlers, held in a FileEntry's file field.
#pragma once

#include <cstdint>

/// An open file with its own position. Not copyable.
class IFile
{
public:
    IFile() = default;
    IFile(const IFile&) = delete;
    IFile& operator=(const IFile&) = delete;
    virtual ~IFile() = default;

    /// The file still has its data.
    virtual bool IsOpen() = 0;
    /// Drops the data; true.
    virtual bool Close() = 0;
    virtual bool ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t& bytesRead) = 0;
    /// ReadAt at the current position.
    virtual bool Read(uint64_t size, void* buffer, uint64_t& bytesRead) = 0;
    virtual bool WriteAt(uint64_t position, uint64_t size, const void* data, uint64_t& bytesWritten) = 0;
    /// WriteAt at the current position.
    virtual bool Write(uint64_t size, const void* data, uint64_t& bytesWritten) = 0;
    virtual bool Seek(int64_t offset, int origin) = 0;
    virtual uint64_t Position() = 0;
    virtual bool SetSize(uint64_t size) = 0;
    virtual uint64_t Size() = 0;
    virtual bool IsUsable() { return true; }
};
