// MemoryFile: an open file over any MemoryFileData, and the file entry over a caller's buffer.
#pragma once

#include <cstdint>

#include "Runtime/Core/Allocator/MemoryLabel.h"
#include "Runtime/Files/FileEntry.h"
#include "Runtime/Files/IFile.h"

class MemoryFileData;

/// Holds one reference on its data while open. Reads need mode 0 or 2; writes and resizing any mode but 0.
class MemoryFile : public IFile
{
public:
    /// Takes a reference on `data`; with no data it makes its own empty multi-block data under `label`.
    MemoryFile(MemoryLabel label, MemoryFileData* data, int mode);
    ~MemoryFile() override;

    bool IsOpen() override { return m_Data != nullptr; }
    /// Drops the data; true.
    bool Close() override;
    /// A position at or past the end reads nothing and succeeds.
    bool ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t& bytesRead) override;
    bool Read(uint64_t size, void* buffer, uint64_t& bytesRead) override;
    bool WriteAt(uint64_t position, uint64_t size, const void* data, uint64_t& bytesWritten) override;
    bool Write(uint64_t size, const void* data, uint64_t& bytesWritten) override;
    /// Origin 3 counts back from the end (size - offset), 2 from the position, others from the start;
    /// a target before the start or past the end fails, the end itself succeeds.
    bool Seek(int64_t offset, int origin) override;
    uint64_t Position() override { return m_Position; }
    bool SetSize(uint64_t size) override;
    uint64_t Size() override;

    MemoryFileData* GetData() const { return m_Data; }

private:
    MemoryFileData* m_Data;
    int m_Mode;
    uint64_t m_Position = 0;
};

/// An entry without a file-system handler that reads and writes `buffer` (`size` bytes) as a file opened
/// with `mode`; with `takeOwnership` the buffer (allocated under `label`) is freed with the file. Opening
/// the entry attaches the file; closing it deletes the file and its adapter.
FileEntry CreateMemoryFileEntry(MemoryLabel label, int mode, void* buffer, uint64_t size, bool takeOwnership);
