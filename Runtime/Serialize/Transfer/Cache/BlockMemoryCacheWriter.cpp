/*
 * Keeps the written bytes in separately allocated 256-byte blocks, so growing the stream moves
 * only the array of block pointers and not the data. A CachedWriter locks block after block here,
 * and FinishWriting then records the size and frees the blocks beyond it.
 */
#include "Runtime/Serialize/Transfer/Cache/BlockMemoryCacheWriter.h"

#include "Runtime/Core/Allocator/Memory.h"

BlockMemoryCacheWriter::BlockMemoryCacheWriter(MemoryLabel label) : m_Label(label), m_Blocks(label)
{
    m_Blocks.reserve(256);
}

BlockMemoryCacheWriter::~BlockMemoryCacheWriter()
{
    for (uint8_t* block : m_Blocks)
        FreeLabelled(block, m_Label);
}

void BlockMemoryCacheWriter::LockBlock(int32_t blockIndex, uint8_t*& begin, uint8_t*& end)
{
    begin = end = nullptr;
    if (blockIndex < 0)
        return;
    while (m_Blocks.size() <= size_t(blockIndex))
    {
        void* block = AllocateLabelled(kBlockSize, 16, m_Label, kAllocateOptionNone, "", __LINE__);
        if (block == nullptr)
            return;
        if (!m_Blocks.push_back(static_cast<uint8_t*>(block)))
        {
            // The array did not take the block, so the destructor would not free it.
            FreeLabelled(block, m_Label);
            return;
        }
    }
    begin = m_Blocks[size_t(blockIndex)];
    end = begin + kBlockSize;
    ++m_LockCount;
}

void BlockMemoryCacheWriter::UnlockBlock(int32_t)
{
    --m_LockCount;
}

bool BlockMemoryCacheWriter::FinishWriting(uint64_t size)
{
    m_Size = size;
    // A CachedWriter locks the next block as soon as one is full, hence the + 1: 256 bytes keep 2
    // blocks, 255 keep 1.
    const uint64_t keep = size / kBlockSize + 1;
    while (m_Blocks.size() > keep)
    {
        FreeLabelled(m_Blocks.back(), m_Label);
        m_Blocks.pop_back();
    }
    return true;
}
