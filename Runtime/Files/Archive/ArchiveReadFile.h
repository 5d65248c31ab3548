// ArchiveReadFile: an open, read-only file over one directory node of a bundle archive.
#pragma once

#include <cstdint>

#include "Runtime/Files/IFile.h"

class ArchiveStorageReader;
struct ArchiveNode;

/// Holds a reference on its storage and keeps the archive file open until Close, so it stays readable after
/// the storage is removed from its handler.
class ArchiveReadFile : public IFile
{
public:
    ArchiveReadFile(ArchiveStorageReader* storage, const ArchiveNode* node);
    ~ArchiveReadFile() override;

    bool IsOpen() override { return m_Storage != nullptr; }
    bool Close() override;
    /// Reads are clipped to the node; a position beyond it gives 0 bytes and false.
    bool ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t& bytesRead) override;
    bool Read(uint64_t size, void* buffer, uint64_t& bytesRead) override;
    bool WriteAt(uint64_t, uint64_t, const void*, uint64_t& bytesWritten) override;
    bool Write(uint64_t, const void*, uint64_t& bytesWritten) override;
    /// A target at or beyond the node's end (or before its start) fails.
    bool Seek(int64_t offset, int origin) override;
    uint64_t Position() override { return m_Position; }
    bool SetSize(uint64_t) override { return false; }
    uint64_t Size() override;

private:
    ArchiveStorageReader* m_Storage;
    const ArchiveNode* m_Node;
    uint64_t m_Position = 0;
};
