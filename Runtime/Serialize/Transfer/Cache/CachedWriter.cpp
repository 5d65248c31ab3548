/*
 * Fills a sink block by block through a raw cursor, starting with InitWrite and ending with
 * FinishWriting. A write that ends before the block end is stored in place; one that reaches or
 * crosses it goes to WriteAcrossBlocks, which locks the next block at once, so the cursor does not
 * rest on the end of a full block. WriteLarge cuts longer runs into pieces which that path
 * accepts.
 */
#include "Runtime/Serialize/Transfer/Cache/CachedWriter.h"

#include <algorithm>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"

void CachedWriter::InitWrite(CacheWriterBase& sink)
{
    m_Sink = &sink;
    m_BlockIndex = 0;
    m_Sink->LockBlock(0, m_BlockBegin, m_BlockEnd);
    m_Cursor = m_BlockBegin;
}

uint64_t CachedWriter::GetPosition() const
{
    const uint64_t inBlock = reinterpret_cast<uintptr_t>(m_Cursor) - reinterpret_cast<uintptr_t>(m_BlockBegin);
    if (m_Sink == nullptr || m_BlockIndex < 0)
        return inBlock;
    return inBlock + uint64_t(m_BlockIndex) * m_Sink->GetBlockSize();
}

void CachedWriter::WriteAcrossBlocks(const void* data, size_t size)
{
    if (m_Sink == nullptr)
    {
        ErrorString("CachedWriter used without a sink");
        return;
    }
    const uint64_t blockSize = m_Sink->GetBlockSize();
    // The code below moves on by one block at most, so a longer write would not fit; WriteLarge
    // cuts its data for this reason.
    if (size > blockSize)
    {
        ErrorString(FormatString("CachedWriter: a write of %zu bytes is longer than the block size of '%s'", size,
                                 m_Sink->GetPathName()));
        return;
    }
    const uint8_t* in = static_cast<const uint8_t*>(data);
    const uintptr_t cursor = reinterpret_cast<uintptr_t>(m_Cursor);
    const uintptr_t end = reinterpret_cast<uintptr_t>(m_BlockEnd);
    const size_t head = std::min<size_t>(size, cursor < end ? end - cursor : 0);
    if (head != 0)
        std::memcpy(m_Cursor, in, head);

    const uint64_t target = GetPosition() + size;
    const uint64_t nextBlockStart = (uint64_t(m_BlockIndex) + 1) * blockSize;
    if (target < nextBlockStart)
    {
        m_Cursor = reinterpret_cast<uint8_t*>(cursor + size);
        return;
    }
    m_Sink->UnlockBlock(m_BlockIndex);
    ++m_BlockIndex;
    m_Sink->LockBlock(m_BlockIndex, m_BlockBegin, m_BlockEnd);
    // Position 250, size 10 and 256-byte blocks: head is 6, target is 260, and the remaining 4
    // bytes start block 1.
    const uint64_t rest = target - nextBlockStart;
    // A sink may give an empty block, as BlockMemoryCacheWriter does when an allocation fails;
    // nothing is copied then.
    const uint64_t room = uint64_t(m_BlockEnd - m_BlockBegin);
    if (rest != 0 && room != 0)
        std::memcpy(m_BlockBegin, in + (size - rest), std::min(rest, room));
    m_Cursor = reinterpret_cast<uint8_t*>(reinterpret_cast<uintptr_t>(m_BlockBegin) + rest);
}

void CachedWriter::WriteLarge(const void* data, uint64_t size)
{
    // An empty run (an empty container's null data among them) writes nothing.
    if (size == 0)
        return;
    if (FitsBeforeBlockEnd(size))
    {
        std::memcpy(m_Cursor, data, size);
        m_Cursor += size;
        return;
    }
    if (m_Sink == nullptr)
    {
        ErrorString("CachedWriter used without a sink");
        return;
    }
    const uint64_t blockSize = m_Sink->GetBlockSize();
    // With a block size of 0 the loop below would never shorten the run.
    if (blockSize == 0)
    {
        ErrorString(FormatString("CachedWriter: '%s' has no block size", m_Sink->GetPathName()));
        return;
    }
    const uint8_t* in = static_cast<const uint8_t*>(data);
    while (size > 0)
    {
        const uint64_t count = std::min(blockSize, size);
        WriteAcrossBlocks(in, count);
        in += count;
        size -= count;
    }
}

void CachedWriter::Align()
{
    const uint64_t inBlock = reinterpret_cast<uintptr_t>(m_Cursor) - reinterpret_cast<uintptr_t>(m_BlockBegin);
    // Computed once, since a padding byte may open the next block: from offset 253 of 256, the
    // third zero does.
    const uint64_t pad = ((inBlock + 3) & ~uint64_t(3)) - inBlock;
    const uint8_t zero = 0;
    for (uint64_t i = 0; i < pad; ++i)
        Write(zero);
}

bool CachedWriter::FinishWriting()
{
    if (m_Sink == nullptr)
        return false;
    const uint64_t position = GetPosition();
    m_Sink->UnlockBlock(m_BlockIndex);
    return m_Sink->FinishWriting(position);
}
