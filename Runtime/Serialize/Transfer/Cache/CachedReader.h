// CachedReader: the cursor every streamed read walks a block source with, checking each slow-path read
// against the source's size and the range the caller allowed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Runtime/Serialize/Transfer/Cache/CacheReaderBase.h"

class CachedReader
{
public:
    CachedReader() = default;
    CachedReader(const CachedReader&) = delete;
    CachedReader& operator=(const CachedReader&) = delete;

    /// Binds the cursor to `source` and the range [position, position + size) and moves to `position`.
    void InitRead(CacheReaderBase& source, uint64_t position, uint64_t size);
    /// Moves to an absolute position.
    void Seek(uint64_t position);
    /// Releases the block and returns the position reached.
    uint64_t End();

    /// Reads `size` bytes: a copy inside the current block, else the slow path.
    void Read(void* destination, size_t size)
    {
        if (FitsInBlock(size))
        {
            std::memcpy(destination, m_Cursor, size);
            m_Cursor += size;
        }
        else
            ReadAcrossBlocks(destination, size);
    }
    template <typename T> void Read(T& value) { Read(&value, sizeof(T)); }

    /// Slow path of a small read that leaves the current block.
    void ReadAcrossBlocks(void* destination, size_t size);
    /// Reads a run of any length; whole blocks go straight from the source into the destination.
    void ReadLarge(void* destination, uint64_t size);
    void Skip(uint64_t size);
    /// Rounds the position up to a multiple of 4.
    void Align();
    /// Logs the corruption report and sets the failed flag for each of: past the source's size, past the
    /// range end, before the range start. Does nothing once failed.
    void CheckBounds(uint64_t position, uint64_t size);

    uint64_t GetPosition() const;
    bool HasFailed() const { return m_Failed; }
    CacheReaderBase* GetSource() const { return m_Source; }

private:
    /// Bytes from the cursor to the block end (0 when the cursor lies past it).
    size_t Available() const
    {
        const uintptr_t cursor = reinterpret_cast<uintptr_t>(m_Cursor);
        const uintptr_t end = reinterpret_cast<uintptr_t>(m_BlockEnd);
        return cursor <= end ? end - cursor : 0;
    }
    bool FitsInBlock(size_t size) const { return size <= Available(); }
    /// Moves the cursor by `bytes` without forming an out-of-object pointer expression.
    void AdvanceCursor(uint64_t bytes)
    {
        m_Cursor = reinterpret_cast<uint8_t*>(reinterpret_cast<uintptr_t>(m_Cursor) + bytes);
    }
    void Fail();
    void LockBlockAt(uint64_t blockIndex);
    void ReleaseBlock();

    uint8_t* m_Cursor = nullptr;
    uint8_t* m_BlockBegin = nullptr;
    uint8_t* m_BlockEnd = nullptr;
    CacheReaderBase* m_Source = nullptr;
    int32_t m_BlockIndex = -1;
    uint64_t m_BlockSize = 0;
    uint64_t m_RangeStart = 0;
    uint64_t m_RangeEnd = 0;
    bool m_Failed = false;
};
