// SmallBlockCache: small blocks a thread released to a general heap, kept on a per-thread shelf and handed
// out again for that thread's next request of the same size class, without a system call.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Allocator/HeapBlock.h"
#include "Runtime/Core/Utilities/AddressSanitizer.h"

#if QUARN_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#define QUARN_POISON_KEPT_BLOCK(block, bytes) ASAN_POISON_MEMORY_REGION(block, bytes)
#define QUARN_UNPOISON_KEPT_BLOCK(block, bytes) ASAN_UNPOISON_MEMORY_REGION(block, bytes)
#else
#define QUARN_POISON_KEPT_BLOCK(block, bytes) ((void)(block), (void)(bytes))
#define QUARN_UNPOISON_KEPT_BLOCK(block, bytes) ((void)(block), (void)(bytes))
#endif

/// A kept block is memory of no allocator: its heap's tracker no longer holds it and its statistics no
/// longer count it, so ownership, double releases and the sums stay exactly as without the shelf. Each
/// thread keeps one shelf per heap for a few heaps at a time (heaps are told apart by a serial number, so a
/// heap made later at the same address never meets another's blocks); a heap that takes the place of
/// another sends the other's blocks back to the system first. Whatever a thread keeps goes back to the
/// system when the thread ends. Under the address sanitizer a kept block is poisoned, so that a use after
/// its release is still reported.
namespace SmallBlockCache
{
/// Size classes of 16 bytes up to kMaxSize.
constexpr size_t kClassBytes = 16;
constexpr int kClassCount = 8;
constexpr size_t kMaxSize = kClassBytes * kClassCount;
/// Blocks kept per class and shelf.
constexpr int kDepth = 16;
/// Shelves per thread (a power of two): one per heap of the few a thread uses in turn.
constexpr uint64_t kShelfCount = 4;

/// The size class of a request of 1 to kMaxSize bytes.
inline int ClassOf(size_t size)
{
    return int((size - 1) / kClassBytes);
}

/// The least system allocation for a small block: enough that, placed at most 16 bytes in, it holds any
/// request of its class.
inline size_t LeastSystemSize(size_t size)
{
    return (size_t(ClassOf(size)) + 1) * kClassBytes + 16;
}

/// Whether a released block may be kept: small, 16-byte aligned and at most 16 bytes into its system
/// allocation (what an allocation of LeastSystemSize or more then guarantees).
inline bool Keepable(const void* block, size_t size)
{
    return size - 1 < kMaxSize && (reinterpret_cast<uintptr_t>(block) & 15) == 0 &&
           HeapBlock::kHeaderSize + HeapBlock::Padding(block) <= 16;
}

struct Shelf
{
    uint64_t serial = 0;              ///< the heap whose blocks these are; 0: none
    void (*release)(void*) = nullptr; ///< the heap's system release
    uint8_t count[kClassCount] = {};
    void* blocks[kClassCount][kDepth] = {};
};

namespace Detail
{
extern constinit thread_local Shelf t_Shelves[kShelfCount];
/// Gives the shelf to heap `serial`, sending its former blocks back to the system; false once the thread
/// is ending (its blocks then go straight back).
bool Adopt(Shelf& shelf, uint64_t serial, void (*release)(void*));
} // namespace Detail

/// A serial number for a new heap (never 0).
uint64_t NewSerial();

/// A kept block of the class of `size` (1 to kMaxSize) for heap `serial`, or null. The block's header
/// still holds its former size.
inline void* Take(uint64_t serial, size_t size)
{
    Shelf& shelf = Detail::t_Shelves[serial & (kShelfCount - 1)];
    if (shelf.serial != serial)
        return nullptr;
    const int cls = ClassOf(size);
    if (shelf.count[cls] == 0)
        return nullptr;
    void* block = shelf.blocks[cls][--shelf.count[cls]];
    QUARN_UNPOISON_KEPT_BLOCK(block, (size_t(cls) + 1) * kClassBytes);
    return block;
}

/// Keeps a released block of heap `serial` whose header holds `size`; false when it is not keepable or
/// the shelf is full: the caller then gives it back to the system.
inline bool Keep(uint64_t serial, void (*release)(void*), void* block, size_t size)
{
    if (!Keepable(block, size))
        return false;
    Shelf& shelf = Detail::t_Shelves[serial & (kShelfCount - 1)];
    if (shelf.serial != serial && !Detail::Adopt(shelf, serial, release))
        return false;
    const int cls = ClassOf(size);
    if (shelf.count[cls] == kDepth)
        return false;
    shelf.blocks[cls][shelf.count[cls]++] = block;
    QUARN_POISON_KEPT_BLOCK(block, (size_t(cls) + 1) * kClassBytes);
    return true;
}

/// Sends the blocks the calling thread keeps for heap `serial` back to the system.
void ReleaseHeapBlocks(uint64_t serial);
/// Sends every block the calling thread keeps back to the system.
void ReleaseThreadBlocks();
} // namespace SmallBlockCache
