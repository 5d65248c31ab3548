// MemoryCacherReadBlocks: a read source over memory blocks it does not own (what a block memory writer wrote).
#pragma once

#include <cstdint>

#include "Runtime/Serialize/Transfer/Cache/CacheReaderBase.h"

class MemoryCacherReadBlocks : public CacheReaderBase
{
public:
    /// `blocks` holds at least ceil(size / blockSize) pointers of blockSize bytes each.
    MemoryCacherReadBlocks(uint8_t** blocks, int32_t size, uint64_t blockSize);

    void ReadRange(void* destination, uint64_t position, uint64_t size) override;
    void LockBlock(int32_t blockIndex, uint8_t*& begin, uint8_t*& end) override;
    void UnlockBlock(int32_t) override {}
    uint64_t GetBlockSize() const override { return m_BlockSize; }
    const char* GetPathName() const override { return "none"; }
    uint64_t GetSize() const override { return uint64_t(m_Size); }
    /// The first block.
    void* GetAddressOfMemory() override;

private:
    uint8_t** m_Blocks;
    int32_t m_Size;
    uint64_t m_BlockSize;
};
