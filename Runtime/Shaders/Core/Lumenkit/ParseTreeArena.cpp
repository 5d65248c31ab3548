// Blocks of the parse tree's arena.
#include "Runtime/Shaders/Core/Lumenkit/ParseTreeArena.h"

#include "Runtime/Core/Allocator/Memory.h"

namespace
{
/// The first block; each later one doubles up to the largest, and a bigger request gets a block of its own size.
constexpr size_t kFirstBlockSize = 8 * 1024;
constexpr size_t kLargestBlockSize = 512 * 1024;
} // namespace

ParseTreeArena::~ParseTreeArena()
{
    while (m_Blocks != nullptr)
    {
        Block* previous = m_Blocks->previous;
        FreeLabelled(m_Blocks, kMemShader);
        m_Blocks = previous;
    }
}

void* ParseTreeArena::AllocateInNewBlock(size_t size, size_t alignment)
{
    constexpr size_t kHeader = (sizeof(Block) + 15) & ~size_t(15);
    size_t blockSize = m_Blocks == nullptr ? kFirstBlockSize : m_Blocks->size * 2;
    if (blockSize > kLargestBlockSize)
        blockSize = kLargestBlockSize;
    if (size > SIZE_MAX - kHeader - alignment)
        throw std::bad_alloc();
    if (blockSize < kHeader + size + alignment)
        blockSize = kHeader + size + alignment;
    auto* block = static_cast<Block*>(AllocateLabelled(blockSize, 16, kMemShader, kAllocateOptionNone, __FILE__, __LINE__));
    if (block == nullptr)
        throw std::bad_alloc();
    block->previous = m_Blocks;
    block->size = blockSize;
    m_Blocks = block;
    m_Reserved += blockSize;
    m_Free = reinterpret_cast<char*>(block) + kHeader;
    m_End = reinterpret_cast<char*>(block) + blockSize;
    return Allocate(size, alignment);
}
