// ChainedAllocator: bump allocation from a chain of blocks owned by one asset; memory returns only as a whole
// chain.
#pragma once

#include <cstdint>

#include "Runtime/Core/Blobs/BlobAllocator.h"

namespace gaitrix::memory
{
class ChainedAllocator : public Allocator
{
public:
    struct Block
    {
        Block* next;
        uint8_t* dataStart;
        uint64_t capacity;
    };

    /// Header plus the worst-case rounding of the data start to 16 bytes.
    static constexpr uint64_t kBlockOverhead = 39;

    explicit ChainedAllocator(uint64_t blockSize = 4096) : m_BlockSize(blockSize) {}
    ~ChainedAllocator() override { Release(); }
    ChainedAllocator(const ChainedAllocator&) = delete;
    ChainedAllocator& operator=(const ChainedAllocator&) = delete;

    void* Allocate(uint64_t size, uint64_t alignment) override;
    /// Does nothing: single records are never freed.
    void Deallocate(void*) override {}
    /// Starts a block for a payload of known size (nothing for 0); the cursor moves to it.
    void AddBlock(uint64_t size);
    /// Frees every block; the block size is kept.
    void Release();

    void SetBlockSize(uint64_t blockSize) { m_BlockSize = blockSize; }
    uint64_t GetBlockSize() const { return m_BlockSize; }
    const Block* GetFirstBlock() const { return m_First; }
    const Block* GetLastBlock() const { return m_Last; }
    const uint8_t* GetCursor() const { return m_Cursor; }

private:
    /// A block of `capacity` usable bytes, or null (with a logged error) when the size cannot be requested.
    static Block* NewBlock(uint64_t capacity);
    void Append(Block* block);

    Block* m_First = nullptr;
    Block* m_Last = nullptr;
    uint8_t* m_Cursor = nullptr;
    uint64_t m_BlockSize;
};
} // namespace gaitrix::memory
