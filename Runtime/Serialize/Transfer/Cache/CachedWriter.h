// CachedWriter: the cursor every streamed write fills a block sink with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Runtime/Serialize/Transfer/Cache/CacheWriterBase.h"

class CachedWriter
{
public:
    CachedWriter() = default;
    CachedWriter(const CachedWriter&) = delete;
    CachedWriter& operator=(const CachedWriter&) = delete;

    /// Locks block 0 of `sink` and puts the cursor at its start.
    void InitWrite(CacheWriterBase& sink);

    /// Stores in place when the data ends before the block end (strictly), else takes the slow path.
    void Write(const void* data, size_t size)
    {
        if (FitsBeforeBlockEnd(size))
        {
            std::memcpy(m_Cursor, data, size);
            m_Cursor += size;
        }
        else
            WriteAcrossBlocks(data, size);
    }
    template <typename T> void Write(const T& value) { Write(&value, sizeof(T)); }

    /// Slow path of a small write; a write longer than one block is refused with an error.
    void WriteAcrossBlocks(const void* data, size_t size);
    /// Writes a run of any length.
    void WriteLarge(const void* data, uint64_t size);
    /// Writes zero bytes until the position is a multiple of 4.
    void Align();
    uint64_t GetPosition() const;
    /// Unlocks the current block and tells the sink the total size; the sink's answer.
    bool FinishWriting();

private:
    bool FitsBeforeBlockEnd(size_t size) const
    {
        const uintptr_t cursor = reinterpret_cast<uintptr_t>(m_Cursor);
        const uintptr_t end = reinterpret_cast<uintptr_t>(m_BlockEnd);
        return cursor < end && size < end - cursor;
    }

    uint8_t* m_Cursor = nullptr;
    uint8_t* m_BlockBegin = nullptr;
    uint8_t* m_BlockEnd = nullptr;
    int32_t m_BlockIndex = -1;
    CacheWriterBase* m_Sink = nullptr;
};
