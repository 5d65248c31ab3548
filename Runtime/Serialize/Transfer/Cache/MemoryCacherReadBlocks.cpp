/*
 * Serves reads from an array of equally sized memory blocks that the caller keeps alive. LockBlock
 * hands out pointers straight into a block, without copying, so unlocking has nothing to release.
 * ReadRange zero-fills what lies past the data, then locks each block the range touches and copies
 * the overlapping part.
 */
#include "Runtime/Serialize/Transfer/Cache/MemoryCacherReadBlocks.h"

#include <algorithm>
#include <cstring>

namespace
{
// What a block past the end of the data is locked as: empty, at an address the cursor may align within.
alignas(16) uint8_t g_EmptyCacheBlock[16];
} // namespace

MemoryCacherReadBlocks::MemoryCacherReadBlocks(uint8_t** blocks, int32_t size, uint64_t blockSize)
    : m_Blocks(blocks), m_Size(size < 0 ? 0 : size), m_BlockSize(blockSize)
{
}

void MemoryCacherReadBlocks::LockBlock(int32_t blockIndex, uint8_t*& begin, uint8_t*& end)
{
    const uint64_t start = uint64_t(blockIndex) * m_BlockSize;
    if (blockIndex < 0 || m_Blocks == nullptr || m_BlockSize == 0 || start >= uint64_t(m_Size))
    {
        begin = end = g_EmptyCacheBlock;
        return;
    }
    begin = m_Blocks[blockIndex];
    // The last block may be partly filled: with size 10 and block size 4, block 2 starts at 8 and
    // ends after 2 bytes.
    end = begin + std::min(m_BlockSize, uint64_t(m_Size) - start);
}

void MemoryCacherReadBlocks::ReadRange(void* destination, uint64_t position, uint64_t size)
{
    if (size == 0 || destination == nullptr)
        return;
    uint8_t* out = static_cast<uint8_t*>(destination);
    const uint64_t available = position < uint64_t(m_Size) ? std::min(size, uint64_t(m_Size) - position) : 0;
    // Bytes the blocks do not hold read as zeros.
    std::memset(out + available, 0, size - available);
    if (available == 0 || m_BlockSize == 0)
        return;
    // Position of the last byte, inclusive, so a range ending on a block boundary does not lock
    // the next block: with block size 4, position 2 and 6 bytes, it is 7 and blocks 0 and 1 are
    // visited.
    const uint64_t last = position + available - 1;
    for (uint64_t block = position / m_BlockSize; block <= last / m_BlockSize; ++block)
    {
        uint8_t* begin;
        uint8_t* end;
        LockBlock(int32_t(block), begin, end);
        const uint64_t blockStart = block * m_BlockSize;
        const uint64_t from = std::max(position, blockStart);
        const uint64_t to = std::min(position + available, blockStart + uint64_t(end - begin));
        if (to > from)
            std::memcpy(out + (from - position), begin + (from - blockStart), to - from);
        UnlockBlock(int32_t(block));
    }
}

void* MemoryCacherReadBlocks::GetAddressOfMemory()
{
    return m_Blocks != nullptr ? m_Blocks[0] : nullptr;
}
