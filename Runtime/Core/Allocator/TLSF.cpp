// Two-level segregated fit heap, 64-bit form: 8-byte alignment, 32 second-level lists per first-level class,
// 25 first-level classes (largest block below 4 GiB), sizes below 256 bytes in first-level class 0.
#include "Runtime/Core/Allocator/TLSF.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace
{
constexpr int kAlignLog2 = 3;
constexpr size_t kAlign = size_t(1) << kAlignLog2;
constexpr int kSLLog2 = 5;
constexpr int kSLCount = 1 << kSLLog2;
constexpr int kFLMax = 32;
constexpr int kFLShift = kSLLog2 + kAlignLog2;
// Classes run from the one for sizes below 256 bytes to the one for 2 GiB up to 4 GiB: 32 - 8 + 1
// = 25.
constexpr int kFLCount = kFLMax - kFLShift + 1;
constexpr size_t kSmallBlock = size_t(1) << kFLShift;

constexpr size_t kFreeBit = 1;
constexpr size_t kPrevFreeBit = 2;

/// Block header. `prevPhys` lies in the last word of the previous block and is valid only while that block is
/// free; the free-list links exist only in free blocks.
struct Block
{
    Block* prevPhys;
    // Sizes are multiples of 8, which leaves low bits for two flags: bit 0 says this block is
    // free, bit 1 that the physically previous one is.
    size_t size;
    Block* nextFree;
    Block* prevFree;
};

constexpr size_t kHeaderOverhead = sizeof(size_t);
// The caller's memory begins right after the size word, at offset 16, so in a used block the
// caller's data overlays the free-list links.
constexpr size_t kStartOffset = offsetof(Block, size) + sizeof(size_t);
// The usable part must hold the two links and a last word that serves as the next block's prevPhys
// while this block is free: 32 - 8 = 24 bytes.
constexpr size_t kBlockSizeMin = sizeof(Block) - sizeof(Block*);
constexpr size_t kBlockSizeMax = size_t(1) << kFLMax;

// Lies at the start of the heap's memory. A bit of slBitmap[fl] is set exactly when that list
// holds a block, and a bit of flBitmap exactly when slBitmap[fl] is non-zero; the search relies on
// both.
struct Control
{
    // Ends every free list in place of a null pointer, so linking and unlinking can write through
    // both neighbours without a test.
    Block nullBlock;
    uint32_t flBitmap;
    uint32_t slBitmap[kFLCount];
    Block* blocks[kFLCount][kSLCount];
};

static_assert(kFLCount == 25);
static_assert(kBlockSizeMin == 24);
// FirstBlock steps over the control data by kTLSFControlSize; were that smaller than the struct,
// the first block would overlap the list heads.
static_assert(sizeof(Control) == kTLSFControlSize);
static_assert(kTLSFMinimumMemory == kTLSFControlSize + kTLSFPoolOverhead + kBlockSizeMin);

// The builtins behind FLS and FFS are undefined for zero, so callers must make sure that a bit is
// set.
inline int FLS(size_t v) { return 63 - __builtin_clzll(v); }
inline int FFS(uint32_t v) { return __builtin_ctz(v); }

inline size_t Size(const Block* b) { return b->size & ~(kFreeBit | kPrevFreeBit); }
inline void SetSize(Block* b, size_t size) { b->size = size | (b->size & (kFreeBit | kPrevFreeBit)); }
inline bool IsLast(const Block* b) { return Size(b) == 0; }
inline bool IsFree(const Block* b) { return (b->size & kFreeBit) != 0; }
inline void SetFree(Block* b) { b->size |= kFreeBit; }
inline void SetUsed(Block* b) { b->size &= ~kFreeBit; }
inline bool IsPrevFree(const Block* b) { return (b->size & kPrevFreeBit) != 0; }
inline void SetPrevFree(Block* b) { b->size |= kPrevFreeBit; }
inline void SetPrevUsed(Block* b) { b->size &= ~kPrevFreeBit; }

inline Block* FromPtr(const void* p) { return reinterpret_cast<Block*>(const_cast<char*>(static_cast<const char*>(p)) - kStartOffset); }
inline void* ToPtr(const Block* b) { return reinterpret_cast<char*>(const_cast<Block*>(b)) + kStartOffset; }
inline Block* OffsetToBlock(const void* p, ptrdiff_t offset)
{
    return reinterpret_cast<Block*>(const_cast<char*>(static_cast<const char*>(p)) + offset);
}
// Neighbours lie Size + 8 bytes apart: a block at offset 0 with size 24 has its memory at 16 and
// its successor at 16 + 24 - 8 = 32.
inline Block* Next(const Block* b) { return OffsetToBlock(ToPtr(b), ptrdiff_t(Size(b)) - ptrdiff_t(kHeaderOverhead)); }
inline Block* LinkNext(Block* b)
{
    Block* next = Next(b);
    next->prevPhys = b;
    return next;
}
// The free state is recorded twice, in the block's own flag and in its successor's flag and
// prevPhys. LinkNext overwrites the last word of the block's memory, so the caller's data must no
// longer be needed.
inline void MarkAsFree(Block* b)
{
    SetPrevFree(LinkNext(b));
    SetFree(b);
}
inline void MarkAsUsed(Block* b)
{
    SetPrevUsed(Next(b));
    SetUsed(b);
}

inline size_t AlignSizeUp(size_t x, size_t align) { return (x + (align - 1)) & ~(align - 1); }
inline uintptr_t AlignPtr(uintptr_t p, size_t align) { return (p + (align - 1)) & ~uintptr_t(align - 1); }

/// Normalises an alignment to a power of two of at least 8.
inline size_t NormaliseAlignment(size_t align)
{
    if (align <= kAlign)
        return kAlign;
    // Other values go up to the next power of two, as the masks in AlignPtr need one: 48 has its
    // highest bit at 5 and becomes 64.
    if ((align & (align - 1)) != 0)
        align = size_t(1) << (FLS(align) + 1);
    return align;
}

/// Request size rounded to `align` and to the smallest block; 0 when the request cannot be served.
inline size_t AdjustRequestSize(size_t size, size_t align)
{
    // Limits are tested before rounding so that the addition cannot wrap. A size just under 4 GiB
    // can still round up to the limit, hence the second test. With 8-byte alignment, 100 becomes
    // 104 and 1 becomes 24.
    if (size == 0 || size >= kBlockSizeMax || align >= kBlockSizeMax)
        return 0;
    const size_t aligned = AlignSizeUp(size, align);
    if (aligned >= kBlockSizeMax)
        return 0;
    return aligned < kBlockSizeMin ? kBlockSizeMin : aligned;
}

inline void MappingInsert(size_t size, int& fl, int& sl)
{
    if (size < kSmallBlock)
    {
        fl = 0;
        // Lists of class 0 are 8 bytes wide, so each holds a single size: 104 goes to list 13.
        sl = int(size / (kSmallBlock / kSLCount));
    }
    else
    {
        const int f = FLS(size);
        // The five bits below the highest one select the list; the XOR removes that highest bit.
        // For 1000, f is 9, 1000 >> 4 is 62, and 62 ^ 32 gives list 30 of class 2.
        sl = int(size >> (f - kSLLog2)) ^ (1 << kSLLog2);
        fl = f - (kFLShift - 1);
    }
}

/// Rounds the request up to the next list so that every block of the found list fits.
inline void MappingSearch(size_t size, int& fl, int& sl)
{
    // A request of 1000 maps to list 30, which spans 992 to 1007 and may hold blocks that are too
    // small. Adding 15 gives 1015, list 31, where the smallest block is 1008. The sum may carry
    // into the next class.
    if (size >= (size_t(1) << kSLLog2))
        size += (size_t(1) << (FLS(size) - kSLLog2)) - 1;
    MappingInsert(size, fl, sl);
}

Block* SearchSuitableBlock(Control* control, int& fl, int& sl)
{
    // Rounding up a request close to 4 GiB can yield class 25, one past the tables.
    if (fl >= kFLCount)
        return nullptr;
    // Lists below sl are masked out. If none is left in this class, the lowest non-empty higher
    // class is taken, where any block is large enough. fl and sl return the list actually used,
    // which RemoveFreeBlock needs.
    uint32_t slMap = control->slBitmap[fl] & (~0u << sl);
    if (slMap == 0)
    {
        const uint32_t flMap = fl + 1 < 32 ? control->flBitmap & (~0u << (fl + 1)) : 0;
        if (flMap == 0)
            return nullptr;
        fl = FFS(flMap);
        slMap = control->slBitmap[fl];
    }
    sl = FFS(slMap);
    return control->blocks[fl][sl];
}

void RemoveFreeBlock(Control* control, Block* b, int fl, int sl)
{
    Block* prev = b->prevFree;
    Block* next = b->nextFree;
    next->prevFree = prev;
    prev->nextFree = next;
    // Only removing the head changes the table. When the list runs empty its bit goes, and the
    // class bit goes with the last list, or a later search would end at the null block.
    if (control->blocks[fl][sl] == b)
    {
        control->blocks[fl][sl] = next;
        if (next == &control->nullBlock)
        {
            control->slBitmap[fl] &= ~(1u << sl);
            if (control->slBitmap[fl] == 0)
                control->flBitmap &= ~(1u << fl);
        }
    }
}

void InsertFreeBlock(Control* control, Block* b, int fl, int sl)
{
    Block* current = control->blocks[fl][sl];
    b->nextFree = current;
    b->prevFree = &control->nullBlock;
    // For an empty list this writes into the null block, which is harmless because its back link
    // is never followed.
    current->prevFree = b;
    control->blocks[fl][sl] = b;
    control->flBitmap |= 1u << fl;
    control->slBitmap[fl] |= 1u << sl;
}

void BlockRemove(Control* control, Block* b)
{
    // The list is derived from the current size, so a block must be unlinked before its size
    // changes.
    int fl, sl;
    MappingInsert(Size(b), fl, sl);
    RemoveFreeBlock(control, b, fl, sl);
}

void BlockInsert(Control* control, Block* b)
{
    int fl, sl;
    MappingInsert(Size(b), fl, sl);
    InsertFreeBlock(control, b, fl, sl);
}

// The rest needs its own size word and at least 24 usable bytes, together the 32 bytes of a Block.
// Smaller surpluses stay with the block.
inline bool CanSplit(const Block* b, size_t size) { return Size(b) >= sizeof(Block) + size; }

/// Cuts `b` to `size`; the rest becomes a free block, which is returned.
Block* Split(Block* b, size_t size)
{
    Block* remaining = OffsetToBlock(ToPtr(b), ptrdiff_t(size) - ptrdiff_t(kHeaderOverhead));
    // Taken before b's size is overwritten. Cutting 200 to 64 leaves 200 - 72 = 128, as the new
    // size word costs 8 bytes.
    const size_t remainSize = Size(b) - (size + kHeaderOverhead);
    remaining->size = remainSize;
    SetSize(b, size);
    MarkAsFree(remaining);
    return remaining;
}

Block* Absorb(Block* prev, Block* b)
{
    // The size word of b becomes usable memory. Both sizes are multiples of 8, so the addition
    // leaves prev's flags intact; the block that follows must then point back to prev.
    prev->size += Size(b) + kHeaderOverhead;
    LinkNext(prev);
    return prev;
}

Block* MergePrev(Control* control, Block* b)
{
    // prevPhys may be read only under this flag, since otherwise the word belongs to the previous
    // block's data.
    if (IsPrevFree(b))
    {
        Block* prev = b->prevPhys;
        BlockRemove(control, prev);
        b = Absorb(prev, b);
    }
    return b;
}

Block* MergeNext(Control* control, Block* b)
{
    Block* next = Next(b);
    if (IsFree(next))
    {
        BlockRemove(control, next);
        b = Absorb(b, next);
    }
    return b;
}

// For a block that is itself still free, so the rest is told of a free predecessor; PrepareUsed
// reverts that through MarkAsUsed. The rest needs no merge, as a free block never has a free
// successor.
void TrimFree(Control* control, Block* b, size_t size)
{
    if (CanSplit(b, size))
    {
        Block* remaining = Split(b, size);
        LinkNext(b);
        SetPrevFree(remaining);
        BlockInsert(control, remaining);
    }
}

void TrimUsed(Control* control, Block* b, size_t size)
{
    if (CanSplit(b, size))
    {
        Block* remaining = Split(b, size);
        SetPrevUsed(remaining);
        // Behind a used block a free one may follow, and two free blocks must not touch, so the
        // rest is merged before it is listed.
        remaining = MergeNext(control, remaining);
        BlockInsert(control, remaining);
    }
}

/// Gives the first `size` bytes of a free block back to the heap and returns the rest.
Block* TrimFreeLeading(Control* control, Block* b, size_t size)
{
    Block* remaining = b;
    if (CanSplit(b, size))
    {
        // The rest's size word takes 8 bytes of the gap, so its memory starts exactly size bytes
        // after b's. The smallest gap, 32, leaves b with the minimum of 24.
        remaining = Split(b, size - kHeaderOverhead);
        SetPrevFree(remaining);
        LinkNext(b);
        BlockInsert(control, b);
    }
    return remaining;
}

Block* LocateFree(Control* control, size_t size)
{
    if (size == 0)
        return nullptr;
    int fl, sl;
    MappingSearch(size, fl, sl);
    Block* b = SearchSuitableBlock(control, fl, sl);
    if (b != nullptr && b != &control->nullBlock)
    {
        // The block is off its list but still flagged free, here and in its successor, until
        // PrepareUsed marks it used.
        RemoveFreeBlock(control, b, fl, sl);
        return b;
    }
    return nullptr;
}

void* PrepareUsed(Control* control, Block* b, size_t size)
{
    if (b == nullptr)
        return nullptr;
    TrimFree(control, b, size);
    MarkAsUsed(b);
    return ToPtr(b);
}

inline Control* ToControl(tlsf_t tlsf) { return static_cast<Control*>(tlsf); }
// The first block's prevPhys overlaps the last word of the control data, so it must never be
// written; the block's previous-free flag therefore stays clear.
inline Block* FirstBlock(tlsf_t tlsf) { return OffsetToBlock(static_cast<char*>(tlsf) + kTLSFControlSize, -ptrdiff_t(kHeaderOverhead)); }

void PrintBlock(void* ptr, size_t size, int used, void*)
{
    std::printf("\t%p %s size: %x (%p)\n", ptr, used ? "used" : "free", static_cast<unsigned int>(size),
                static_cast<void*>(FromPtr(ptr)));
}
} // namespace

tlsf_t tlsf_create(void* memory, size_t bytes)
{
    if (memory == nullptr || (reinterpret_cast<uintptr_t>(memory) % kAlign) != 0)
    {
        std::printf("tlsf_create: Memory must be aligned to %u bytes.\n", static_cast<unsigned int>(kAlign));
        return nullptr;
    }
    // The pool's single block must stay below 4 GiB, the limit of the first-level classes.
    const size_t rounded = bytes & ~(kAlign - 1);
    const size_t largestPool = kBlockSizeMax - kAlign;
    // The first test keeps the subtraction from wrapping; the second limits the single block to 4
    // GiB - 8 bytes.
    if (rounded < kTLSFMinimumMemory || rounded - kTLSFMinimumMemory > largestPool - kBlockSizeMin)
    {
        std::printf("tlsf_create: Pool size must be at least %d bytes.\n", static_cast<int>(kTLSFMinimumMemory));
        return nullptr;
    }

    Control* control = static_cast<Control*>(memory);
    control->nullBlock.prevPhys = nullptr;
    control->nullBlock.size = 0;
    control->nullBlock.nextFree = &control->nullBlock;
    control->nullBlock.prevFree = &control->nullBlock;
    control->flBitmap = 0;
    for (int i = 0; i < kFLCount; ++i)
    {
        control->slBitmap[i] = 0;
        for (int j = 0; j < kSLCount; ++j)
            control->blocks[i][j] = &control->nullBlock;
    }

    const size_t poolBytes = rounded - kTLSFControlSize - kTLSFPoolOverhead;
    Block* block = FirstBlock(memory);
    block->size = poolBytes;
    SetFree(block);
    SetPrevUsed(block);
    BlockInsert(control, block);

    // A used block of size 0 closes the pool: walks stop at it, and MergeNext never reaches past
    // the end because it is not free.
    Block* sentinel = LinkNext(block);
    sentinel->size = 0;
    SetUsed(sentinel);
    SetPrevFree(sentinel);
    return memory;
}

// All state lies in the memory given to tlsf_create, which stays with the caller, so there is
// nothing to release.
void tlsf_destroy(tlsf_t)
{
}

// A size that cannot be served becomes 0, for which LocateFree and then PrepareUsed return null.
// No lock is taken, so calls on one heap must be serialised by the caller.
void* tlsf_malloc(tlsf_t tlsf, size_t size)
{
    Control* control = ToControl(tlsf);
    const size_t adjust = AdjustRequestSize(size, kAlign);
    return PrepareUsed(control, LocateFree(control, adjust), adjust);
}

void* tlsf_memalign(tlsf_t tlsf, size_t alignment, size_t size)
{
    Control* control = ToControl(tlsf);
    const size_t align = NormaliseAlignment(alignment);
    const size_t adjust = AdjustRequestSize(size, kAlign);
    if (adjust == 0)
        return nullptr;
    if (align <= kAlign)
        return PrepareUsed(control, LocateFree(control, adjust), adjust);

    // Room for the alignment and for a leading free block that can be given back.
    const size_t gapMinimum = sizeof(Block);
    if (align >= kBlockSizeMax)
        return nullptr;
    // For 100 bytes aligned to 64 this searches for 104 + 64 + 32 = 200, rounded up to 256.
    // PrepareUsed later returns what is left over at the end.
    const size_t sizeWithGap = AdjustRequestSize(adjust + align + gapMinimum, align);
    if (sizeWithGap == 0)
        return nullptr;

    Block* block = LocateFree(control, sizeWithGap);
    if (block == nullptr)
        return nullptr;

    const uintptr_t ptr = reinterpret_cast<uintptr_t>(ToPtr(block));
    uintptr_t aligned = AlignPtr(ptr, align);
    size_t gap = size_t(aligned - ptr);
    // A gap too small for a free block is widened by whole alignment steps.
    if (gap != 0 && gap < gapMinimum)
    {
        // With alignment 64 and a gap of 16, the next boundary is taken and the gap becomes 80,
        // enough for a free block.
        const size_t gapRemain = gapMinimum - gap;
        const size_t offset = gapRemain > align ? gapRemain : align;
        aligned = AlignPtr(aligned + offset, align);
        gap = size_t(aligned - ptr);
    }
    if (gap != 0)
        block = TrimFreeLeading(control, block, gap);
    return PrepareUsed(control, block, adjust);
}

void tlsf_free(tlsf_t tlsf, void* ptr)
{
    if (ptr == nullptr)
        return;
    Control* control = ToControl(tlsf);
    Block* block = FromPtr(ptr);
    // Marking comes first so that the successor's flag and back link are right before merging.
    // Merging on both sides ensures that no two free blocks touch.
    MarkAsFree(block);
    block = MergePrev(control, block);
    block = MergeNext(control, block);
    BlockInsert(control, block);
}

void* tlsf_realloc(tlsf_t tlsf, void* ptr, size_t alignment, size_t size)
{
    if (ptr != nullptr && size == 0)
    {
        tlsf_free(tlsf, ptr);
        return nullptr;
    }
    if (ptr == nullptr)
        return tlsf_memalign(tlsf, alignment, size);

    Control* control = ToControl(tlsf);
    Block* block = FromPtr(ptr);
    Block* next = Next(block);
    const size_t curSize = Size(block);
    // Growing in place also gains the successor's size word: 64 bytes followed by a free 56 make
    // 128.
    const size_t combined = curSize + Size(next) + kHeaderOverhead;
    const size_t adjust = AdjustRequestSize(size, kAlign);
    // A request no block can hold fails and leaves the block as it is.
    if (adjust == 0)
        return nullptr;

    const size_t align = NormaliseAlignment(alignment);
    const bool isAligned = (reinterpret_cast<uintptr_t>(ptr) & (align - 1)) == 0;
    if (!isAligned || (adjust > curSize && (!IsFree(next) || adjust > combined)))
    {
        void* moved = tlsf_memalign(tlsf, align, size);
        if (moved != nullptr)
        {
            // Copies no more than the smaller of the old block and the new request. If no new
            // block was found, the old one stays valid and untouched.
            std::memcpy(moved, ptr, curSize < size ? curSize : size);
            tlsf_free(tlsf, ptr);
        }
        return moved;
    }

    if (adjust > curSize)
    {
        MergeNext(control, block);
        // The absorbed block was free, so its successor still carries the previous-free flag,
        // which has to be cleared.
        MarkAsUsed(block);
    }
    TrimUsed(control, block, adjust);
    return ptr;
}

size_t tlsf_block_size(const void* ptr)
{
    return ptr == nullptr ? 0 : Size(FromPtr(ptr));
}

// Returns 0 for a consistent heap, otherwise minus the number of failed tests. The walks stop
// after the first block with a failure, since its links can no longer be relied on.
int tlsf_check(tlsf_t tlsf)
{
    Control* control = ToControl(tlsf);
    int status = 0;
    auto expect = [&status](bool condition) {
        if (!condition)
            --status;
    };

    for (int i = 0; i < kFLCount; ++i)
    {
        for (int j = 0; j < kSLCount; ++j)
        {
            const bool flMap = (control->flBitmap & (1u << i)) != 0;
            const uint32_t slList = control->slBitmap[i];
            const bool slMap = (slList & (1u << j)) != 0;
            Block* block = control->blocks[i][j];

            expect(flMap || slList == 0);
            if (!slMap)
            {
                expect(block == &control->nullBlock);
                continue;
            }
            expect(slList != 0);
            expect(block != &control->nullBlock);
            Block* prev = &control->nullBlock;
            while (block != &control->nullBlock && status == 0)
            {
                expect(IsFree(block));
                expect(!IsPrevFree(block));
                expect(!IsFree(Next(block)));
                expect(IsPrevFree(Next(block)));
                expect(Size(block) >= kBlockSizeMin);
                expect(block->prevFree == prev);
                int fl, sl;
                MappingInsert(Size(block), fl, sl);
                // A block filed under a list that does not match its size would be unlinked from
                // the wrong one by BlockRemove.
                expect(fl == i && sl == j);
                prev = block;
                block = block->nextFree;
            }
        }
    }

    // Physical order: flags of neighbours agree and no two free blocks touch.
    bool prevFree = false;
    for (Block* block = FirstBlock(tlsf); status == 0; block = Next(block))
    {
        expect(IsPrevFree(block) == prevFree);
        if (prevFree)
            expect(!IsFree(block));
        if (IsLast(block))
            break;
        prevFree = IsFree(block);
        if (prevFree)
            expect(Next(block)->prevPhys == block);
    }
    return status;
}

void tlsf_walk_pool(tlsf_t tlsf, tlsf_walker walker, void* user)
{
    if (walker == nullptr)
        walker = PrintBlock;
    // The step to the successor reads this block's size after the walker returns, so the walker
    // must not allocate from or free into the heap.
    for (Block* block = FirstBlock(tlsf); block != nullptr && !IsLast(block); block = Next(block))
        walker(ToPtr(block), Size(block), !IsFree(block), user);
}
