// FileAccessor: an open file over its own copy of a FileEntry.
#pragma once

#include <cstdint>

#include "Runtime/Files/FileEntry.h"

/// Every operation goes to the entry's access handler; false or 0 when there is none. Not copyable.
class FileAccessor
{
public:
    FileAccessor();
    FileAccessor(const FileAccessor&) = delete;
    FileAccessor& operator=(const FileAccessor&) = delete;
    /// Closes the file when open.
    virtual ~FileAccessor();

    /// Copies the entry, clears its file, marks the accessor open (even when the open fails) and opens it.
    bool Open(const FileEntry& entry, int mode, uint32_t flags = 0);
    bool Open(const char* path, int mode, uint32_t flags = 0);
    /// True when not open; else the access handler's Close (closing twice is harmless).
    bool Close();

    bool Read(uint64_t size, void* buffer, uint64_t& bytesRead);
    bool Write(uint64_t size, const void* data, uint64_t& bytesWritten);
    bool ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t& bytesRead);
    bool WriteAt(uint64_t position, uint64_t size, const void* data, uint64_t& bytesWritten);
    bool Seek(int64_t offset, int origin);
    uint64_t Position();
    bool SetSize(uint64_t size);
    uint64_t Size();

    bool IsOpen() const { return m_Open; }
    FileEntry& GetEntry() { return m_Entry; }
    const FileEntry& GetEntry() const { return m_Entry; }

private:
    FileEntry m_Entry;
    bool m_Open;
};
