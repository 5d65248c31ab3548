/*
 * Hands out memory by moving a cursor through the last block of a linked chain. When a request
 * does not fit, a new block is appended and the rest of the previous one stays unused. Addresses
 * stay valid until Release frees the whole chain.
 */
#include "Runtime/Animation/Gaitrix/Memory/ChainedAllocator.h"

#include <algorithm>
#include <cinttypes>
#include <limits>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"

namespace gaitrix::memory
{
ChainedAllocator::Block* ChainedAllocator::NewBlock(uint64_t capacity)
{
    // Sizes come from stored data; one that cannot be requested at all is refused here, before the heap.
    if (capacity > std::numeric_limits<uint64_t>::max() / 2 - kBlockOverhead)
    {
        ErrorString(FormatString("Animation memory block of %" PRIu64 " bytes cannot be allocated.", capacity));
        return nullptr;
    }
    void* memory = AllocateLabelled(size_t(capacity + kBlockOverhead), 16, kMemAnimation, 0, __FILE__, __LINE__);
    if (memory == nullptr)
        return nullptr;
    Block* block = static_cast<Block*>(memory);
    // Rounds up past the header to 16 bytes: a block at 0x1000 with a 24-byte header has its data
    // at 0x1020.
    const uintptr_t start = (reinterpret_cast<uintptr_t>(memory) + sizeof(Block) + 15) & ~uintptr_t(15);
    block->next = nullptr;
    block->dataStart = reinterpret_cast<uint8_t*>(start);
    block->capacity = capacity;
    return block;
}

void ChainedAllocator::Append(Block* block)
{
    if (m_Last == nullptr)
        m_First = block;
    else
        m_Last->next = block;
    m_Last = block;
    m_Cursor = block->dataStart;
}

void* ChainedAllocator::Allocate(uint64_t size, uint64_t alignment)
{
    // The size limit keeps the sum of size and padding below from overflowing.
    if (alignment == 0 || (alignment & (alignment - 1)) != 0 || size > std::numeric_limits<uint64_t>::max() / 4)
        return nullptr;
    if (m_Last == nullptr)
    {
        Block* first = NewBlock(m_BlockSize);
        if (first == nullptr)
            return nullptr;
        Append(first);
    }
    // The fit test always counts the worst-case padding.
    const uint64_t need = size + alignment - 1;
    const uint64_t room = uint64_t(m_Last->dataStart + m_Last->capacity - m_Cursor);
    if (need > room)
    {
        Block* block = NewBlock(std::max(m_BlockSize, need));
        if (block == nullptr)
            return nullptr;
        Append(block);
    }
    const uintptr_t result = (reinterpret_cast<uintptr_t>(m_Cursor) + uintptr_t(alignment) - 1) & ~uintptr_t(alignment - 1);
    m_Cursor = reinterpret_cast<uint8_t*>(result + uintptr_t(size));
    return reinterpret_cast<void*>(result);
}

void ChainedAllocator::AddBlock(uint64_t size)
{
    if (size == 0)
        return;
    // The first block gets exactly the given size, later ones at least the block size. The size
    // must include alignment padding, as Allocate counts it.
    Block* block = NewBlock(m_Last == nullptr ? size : std::max(m_BlockSize, size));
    if (block != nullptr)
        Append(block);
}

void ChainedAllocator::Release()
{
    for (Block* block = m_First; block != nullptr;)
    {
        // The link lives inside the block, so it is read before the block is freed.
        Block* next = block->next;
        FreeLabelled(block, kMemAnimation);
        block = next;
    }
    // Cleared pointers let a later Allocate start a new chain and make a second Release harmless.
    m_First = nullptr;
    m_Last = nullptr;
    m_Cursor = nullptr;
}
} // namespace gaitrix::memory
