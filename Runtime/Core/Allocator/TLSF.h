// TLSF: a two-level segregated fit heap over one memory block (control structure and a single pool).
#pragma once

#include <cstddef>

/// Handle of a heap; it is the start of the memory given to tlsf_create.
typedef void* tlsf_t;
/// Visitor of tlsf_walk_pool: user pointer, size, whether the block is used, user data.
typedef void (*tlsf_walker)(void* ptr, size_t size, int used, void* user);

/// Size of the control structure at the start of the memory.
constexpr size_t kTLSFControlSize = 6536;
/// Bookkeeping of the pool: the first block's size word and the closing sentinel.
constexpr size_t kTLSFPoolOverhead = 16;
/// Smallest memory block tlsf_create accepts (after rounding down to 8).
constexpr size_t kTLSFMinimumMemory = 6576;

/// Builds a heap over `bytes` of 8-byte aligned `memory`; prints a message on stdout and answers null when the
/// size does not fit.
tlsf_t tlsf_create(void* memory, size_t bytes);
/// Does nothing: the caller releases the memory.
void tlsf_destroy(tlsf_t tlsf);

void* tlsf_malloc(tlsf_t tlsf, size_t size);
/// Allocation aligned to `alignment` (a power of two; 8 or less is a plain allocation).
void* tlsf_memalign(tlsf_t tlsf, size_t alignment, size_t size);
/// Releases a block, merging it with free neighbours; null is ignored.
void tlsf_free(tlsf_t tlsf, void* block);
/// Resizes in place when the block is aligned and can grow or shrink there, else moves it. On failure the
/// result is null and the old block stays. Null block: allocation; size 0: release, null.
void* tlsf_realloc(tlsf_t tlsf, void* block, size_t alignment, size_t size);

/// Usable size of a block, 0 for null.
size_t tlsf_block_size(const void* block);
/// 0 when bitmaps, free lists and block flags agree, negative otherwise.
int tlsf_check(tlsf_t tlsf);
/// Visits every block of the pool in address order; without a visitor each block is printed.
void tlsf_walk_pool(tlsf_t tlsf, tlsf_walker walker, void* user);
