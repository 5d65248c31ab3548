// The kit's memory hooks and its blocks: a 16-byte header in front of each block keeps the free hook that
// matches the hook that made it.
#include "Platform/AudioKit/Memory.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>

#include "Platform/AudioKit/System.h"

namespace AudioKit
{
namespace
{
// Given before the kit runs; a block keeps the free hook it was made with.
std::atomic<MEMORY_ALLOCCALLBACK> gAlloc{nullptr};
std::atomic<MEMORY_FREECALLBACK> gFree{nullptr};

/// The header in front of every block.
struct alignas(16) BlockHeader
{
    MEMORY_FREECALLBACK free;
    unsigned int type;
};
static_assert(sizeof(BlockHeader) == 16, "the header keeps blocks 16-byte aligned");

const char* const kKitSource = "AudioKit";
} // namespace

void* KitAllocate(size_t size, unsigned int type)
{
    const MEMORY_ALLOCCALLBACK alloc = gAlloc.load(std::memory_order_acquire);
    const MEMORY_FREECALLBACK free = gFree.load(std::memory_order_acquire);
    if (size > 0xFFFFFFFFu - sizeof(BlockHeader))
        throw std::bad_alloc();
    const size_t total = size + sizeof(BlockHeader);
    void* raw = alloc != nullptr ? alloc(unsigned(total), type, kKitSource) : std::aligned_alloc(16, (total + 15) & ~size_t(15));
    if (raw == nullptr)
        throw std::bad_alloc();
    BlockHeader* header = static_cast<BlockHeader*>(raw);
    header->free = alloc != nullptr ? free : nullptr;
    header->type = type;
    return header + 1;
}

void KitFree(void* block) noexcept
{
    if (block == nullptr)
        return;
    BlockHeader* header = static_cast<BlockHeader*>(block) - 1;
    if (header->free != nullptr)
        header->free(header, header->type, kKitSource);
    else
        std::free(header);
}

RESULT Memory_Initialize(void* poolmem, int poollen, MEMORY_ALLOCCALLBACK useralloc, MEMORY_REALLOCCALLBACK userrealloc,
                         MEMORY_FREECALLBACK userfree, unsigned int memtypeflags)
{
    // A pool is not kept: the kit's blocks come from the hooks or the standard heap.
    if (poolmem != nullptr && poollen <= 0)
        return AUDIOKIT_ERR_INVALID_PARAM;
    if ((useralloc == nullptr) != (userfree == nullptr))
        return AUDIOKIT_ERR_INVALID_PARAM;
    gFree.store(userfree, std::memory_order_release);
    gAlloc.store(useralloc, std::memory_order_release);
    return AUDIOKIT_OK;
}
} // namespace AudioKit
