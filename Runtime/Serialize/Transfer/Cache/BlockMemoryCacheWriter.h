// BlockMemoryCacheWriter: a write sink of growable 256-byte memory blocks (the sink of cloning).
#pragma once

#include <cstdint>

#include "Runtime/Core/Allocator/MemoryLabel.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Serialize/Transfer/Cache/CacheWriterBase.h"

class BlockMemoryCacheWriter : public CacheWriterBase
{
public:
    static constexpr uint64_t kBlockSize = 256;

    /// Blocks and the block array are allocated under `label`.
    explicit BlockMemoryCacheWriter(MemoryLabel label);
    ~BlockMemoryCacheWriter() override;
    BlockMemoryCacheWriter(const BlockMemoryCacheWriter&) = delete;
    BlockMemoryCacheWriter& operator=(const BlockMemoryCacheWriter&) = delete;

    /// Stores the size and keeps (size / 256) + 1 blocks, freeing the rest.
    bool FinishWriting(uint64_t size) override;
    int32_t GetReservedQuery() const override { return 0; }
    /// Allocates the missing blocks up to `blockIndex`. A failed allocation gives an empty block.
    void LockBlock(int32_t blockIndex, uint8_t*& begin, uint8_t*& end) override;
    void UnlockBlock(int32_t blockIndex) override;
    uint64_t GetBlockSize() const override { return kBlockSize; }
    const char* GetPathName() const override { return "MemoryStream"; }
    uint64_t GetSize() const override { return m_Size; }

    /// The block pointers, for a MemoryCacherReadBlocks to read back what was written.
    uint8_t** GetBlocks() { return m_Blocks.data(); }
    size_t GetBlockCount() const { return m_Blocks.size(); }
    int32_t GetLockCount() const { return m_LockCount; }

private:
    uint64_t m_Size = 0;
    int32_t m_LockCount = 0;
    MemoryLabel m_Label;
    dynamic_array<uint8_t*> m_Blocks;
};
