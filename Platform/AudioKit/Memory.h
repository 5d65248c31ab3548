// The kit's memory: every block the kit makes for its objects, samples, stream windows and units goes through
// the hooks given to Memory_Initialize (the standard heap until then), with the memory type of what it holds.
// Each block remembers the hooks that made it, so hooks given later never free an older block.
#pragma once

#include <cstddef>
#include <new>
#include <vector>

#include "Platform/AudioKit/Types.h"

namespace AudioKit
{
/// The memory types the hooks are told (the low 16 bits of their type argument).
enum MemoryType : unsigned int
{
    AUDIOKIT_MEMORY_NORMAL = 0x0,
    AUDIOKIT_MEMORY_STREAM_FILE = 0x1,
    AUDIOKIT_MEMORY_STREAM_DECODE = 0x2,
    AUDIOKIT_MEMORY_SAMPLEDATA = 0x4,
    AUDIOKIT_MEMORY_DSP_BUFFER = 0x8,
};

/// A block of `size` bytes, 16-byte aligned, through the hooks; throws std::bad_alloc when they give none.
void* KitAllocate(size_t size, unsigned int type);
void KitFree(void* block) noexcept;

/// A standard allocator over the kit's hooks, of one memory type.
template <class T, unsigned int Type> struct KitAllocator
{
    using value_type = T;
    template <class U> struct rebind
    {
        using other = KitAllocator<U, Type>;
    };
    KitAllocator() = default;
    template <class U> KitAllocator(const KitAllocator<U, Type>&) noexcept {}
    T* allocate(size_t count) { return static_cast<T*>(KitAllocate(count * sizeof(T), Type)); }
    void deallocate(T* block, size_t) noexcept { KitFree(block); }
    template <class U> bool operator==(const KitAllocator<U, Type>&) const noexcept { return true; }
    template <class U> bool operator!=(const KitAllocator<U, Type>&) const noexcept { return false; }
};

/// A base that makes a kit object's own storage come from the hooks.
template <unsigned int Type> struct KitAllocated
{
    static void* operator new(size_t size) { return KitAllocate(size, Type); }
    static void operator delete(void* block) noexcept { KitFree(block); }
};
/// The kit's buffers: decoded samples and bank bytes, stream windows and decoders' frames, the mixer's blocks.
template <class T> using SampleBuffer = std::vector<T, KitAllocator<T, AUDIOKIT_MEMORY_SAMPLEDATA>>;
template <class T> using StreamBuffer = std::vector<T, KitAllocator<T, AUDIOKIT_MEMORY_STREAM_DECODE>>;
template <class T> using MixBuffer = std::vector<T, KitAllocator<T, AUDIOKIT_MEMORY_DSP_BUFFER>>;
} // namespace AudioKit
