/*
 * Walks a block source with one locked block at a time and a raw cursor into it. Reads that fit in
 * the block are plain copies; the others go through CheckBounds and Seek, and ReadLarge lets the
 * source fill whole blocks directly. InitRead has to come first and End last, as End releases the
 * block still locked. A failure is kept in a flag that nothing here clears, and slow-path reads
 * then deliver zeros.
 */
#include "Runtime/Serialize/Transfer/Cache/CachedReader.h"

#include <algorithm>
#include <climits>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Serialize/Transfer/Cache/CorruptionReport.h"

namespace
{
// Without the clamp a huge size would wrap to a small end and pass the bounds checks.
uint64_t SaturatingAdd(uint64_t a, uint64_t b)
{
    return b > UINT64_MAX - a ? UINT64_MAX : a + b;
}

// Copies that accept empty runs at any address.
void CopyBytes(void* destination, const void* source, uint64_t size)
{
    if (size != 0)
        std::memcpy(destination, source, size);
}

void ZeroBytes(void* destination, uint64_t size)
{
    if (size != 0)
        std::memset(destination, 0, size);
}
} // namespace

void CachedReader::Fail()
{
    m_Failed = true;
}

// Callers make sure the index fits in int32_t, because a negative m_BlockIndex stands for no
// locked block.
void CachedReader::LockBlockAt(uint64_t blockIndex)
{
    m_BlockIndex = static_cast<int32_t>(blockIndex);
    m_Source->LockBlock(m_BlockIndex, m_BlockBegin, m_BlockEnd);
}

void CachedReader::ReleaseBlock()
{
    if (m_Source != nullptr && m_BlockIndex >= 0)
        m_Source->UnlockBlock(m_BlockIndex);
    m_BlockIndex = -1;
}

void CachedReader::InitRead(CacheReaderBase& source, uint64_t position, uint64_t size)
{
    ReleaseBlock();
    m_Source = &source;
    m_BlockSize = source.GetBlockSize();
    m_RangeStart = position;
    m_RangeEnd = SaturatingAdd(position, size);
    m_Cursor = m_BlockBegin = m_BlockEnd = nullptr;
    if (m_BlockSize == 0 || position / m_BlockSize > uint64_t(INT32_MAX))
    {
        ErrorString(FormatString("The file '%s' cannot be read: block size %llu does not cover position %llu",
                                 source.GetPathName(), static_cast<unsigned long long>(m_BlockSize),
                                 static_cast<unsigned long long>(position)));
        Fail();
        return;
    }
    LockBlockAt(position / m_BlockSize);
    // With 256-byte blocks, position 300 and size 20, block 1 is locked and the range ends at 320
    // - 256 = 64, so the block is cut to its first 64 bytes.
    const uint64_t rangeEndInBlock = m_RangeEnd - uint64_t(m_BlockIndex) * m_BlockSize;
    if (rangeEndInBlock < uint64_t(m_BlockEnd - m_BlockBegin))
        m_BlockEnd = m_BlockBegin + rangeEndInBlock;
    // Until the seek below succeeds nothing is readable without a check.
    m_Cursor = m_BlockEnd;
    Seek(position);
}

void CachedReader::CheckBounds(uint64_t position, uint64_t size)
{
    if (m_Failed)
        return;
    if (m_Source == nullptr || m_BlockSize == 0)
    {
        ErrorString("CachedReader used without a source");
        Fail();
        return;
    }
    const uint64_t end = SaturatingAdd(position, size);
    const char* path = m_Source->GetPathName();
    if (m_Source->GetSize() < end)
    {
        ReportCorruptedFile(path);
        Fail();
    }
    if (m_RangeEnd < end)
    {
        ReportCorruptedFile(path);
        Fail();
    }
    if (position < m_RangeStart)
    {
        ReportCorruptedFile(path);
        Fail();
    }
}

void CachedReader::Seek(uint64_t position)
{
    CheckBounds(position, 0);
    if (m_Failed)
        return;
    const uint64_t blockIndex = position / m_BlockSize;
    if (blockIndex > uint64_t(INT32_MAX))
    {
        ErrorString(FormatString("The file '%s' is too large for its block size", m_Source->GetPathName()));
        Fail();
        return;
    }
    if (int64_t(blockIndex) != m_BlockIndex)
    {
        ReleaseBlock();
        LockBlockAt(blockIndex);
    }
    m_Cursor = m_BlockBegin;
    AdvanceCursor(position - blockIndex * m_BlockSize);
}

// Holds for a cursor beyond the locked block too: with block 0 locked and the cursor 1024 bytes
// past its start, the position is 1024.
uint64_t CachedReader::GetPosition() const
{
    const uint64_t inBlock = reinterpret_cast<uintptr_t>(m_Cursor) - reinterpret_cast<uintptr_t>(m_BlockBegin);
    return m_BlockIndex < 0 ? inBlock : inBlock + uint64_t(m_BlockIndex) * m_BlockSize;
}

void CachedReader::ReadAcrossBlocks(void* destination, size_t size)
{
    uint8_t* out = static_cast<uint8_t*>(destination);
    const uint64_t position = GetPosition();
    CheckBounds(position, size);
    if (m_Failed)
    {
        ZeroBytes(out, size);
        return;
    }
    // After ReadLarge the cursor may lie beyond the locked block, so the block that holds the
    // position is locked first.
    Seek(position);
    size_t remaining = size;
    while (!m_Failed)
    {
        // Position 250, size 10 and 256-byte blocks: 6 bytes come from block 0, then 4 from block
        // 1.
        const size_t count = std::min(remaining, Available());
        CopyBytes(out, m_Cursor, count);
        m_Cursor += count;
        out += count;
        remaining -= count;
        if (remaining == 0)
            return;
        // The rest lies in the following block(s).
        Seek((uint64_t(m_BlockIndex) + 1) * m_BlockSize);
    }
    ZeroBytes(out, remaining);
}

void CachedReader::ReadLarge(void* destination, uint64_t size)
{
    if (FitsInBlock(size))
    {
        CopyBytes(destination, m_Cursor, size);
        m_Cursor += size;
        return;
    }
    uint8_t* out = static_cast<uint8_t*>(destination);
    uint64_t position = GetPosition();
    CheckBounds(position, size);
    if (m_Failed)
    {
        ZeroBytes(out, size);
        return;
    }

    // Position 200, size 1000 and 256-byte blocks: 56 bytes reach the block boundary, 3 whole
    // blocks (768 bytes) go directly, and 176 are left for the last loop.
    const uint64_t intoBlock = position % m_BlockSize;
    if (intoBlock != 0)
    {
        const uint64_t count = std::min(m_BlockSize - intoBlock, size);
        ReadAcrossBlocks(out, count);
        out += count;
        position += count;
        size -= count;
    }

    const uint64_t wholeBlocks = (std::min(m_Source->GetSize(), position + size) - position) / m_BlockSize;
    if (wholeBlocks > 0 && !m_Failed)
    {
        const uint64_t bytes = wholeBlocks * m_BlockSize;
        m_Source->ReadRange(out, position, bytes);
        // The locked block stays; the cursor runs past it so that the position formula still holds.
        AdvanceCursor(bytes);
        out += bytes;
        size -= bytes;
    }

    // Also runs after a failure, when ReadAcrossBlocks zeroes each piece.
    while (size > 0)
    {
        const uint64_t count = std::min(m_BlockSize, size);
        ReadAcrossBlocks(out, count);
        out += count;
        size -= count;
    }
}

// A sum that would overflow becomes the largest position, so the cursor cannot wrap round to an
// earlier one.
void CachedReader::Skip(uint64_t size)
{
    if (FitsInBlock(size))
        m_Cursor += size;
    else
        Seek(SaturatingAdd(GetPosition(), size));
}

void CachedReader::Align()
{
    const uint64_t inBlock = reinterpret_cast<uintptr_t>(m_Cursor) - reinterpret_cast<uintptr_t>(m_BlockBegin);
    // Rounds the offset in the block, 5 to 8 for instance, which equals rounding the position
    // while the block size is a multiple of 4. The cursor may pass the block end; Available then
    // gives 0 and the next read takes the slow path.
    AdvanceCursor(((inBlock + 3) & ~uint64_t(3)) - inBlock);
}

uint64_t CachedReader::End()
{
    // Taken before the release, which resets the block index the position is computed from.
    const uint64_t position = GetPosition();
    CheckBounds(position, 0);
    ReleaseBlock();
    return position;
}
