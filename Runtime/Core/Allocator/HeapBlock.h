// HeapBlock: the header before each block of the general heap, shared with the large allocations of the
// pooled heap: the block's size, and the padding back to the system allocation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Runtime/Core/Logging/Log.h"

/// Heap block header: the 8 bytes before a block hold (size << 1) | padded. A padded block has 0xAA bytes from
/// the system allocation up to a 32-bit padding length just before the header; the system allocation starts at
/// block - 8 - padding.
namespace HeapBlock
{
constexpr size_t kHeaderSize = 8;

/// An alignment as a power of two of at least 8.
inline size_t NormaliseAlignment(size_t alignment)
{
    if (alignment <= 8)
        return 8;
    if ((alignment & (alignment - 1)) != 0)
        alignment = size_t(1) << (64 - __builtin_clzll(alignment));
    return alignment;
}

/// size + (alignment - 1) + header; false when that, or the header's size field, overflows.
inline bool SystemSize(size_t size, size_t alignment, size_t& total)
{
    if (size > (SIZE_MAX >> 1))
        return false;
    return !__builtin_add_overflow(size, alignment - 1 + kHeaderSize, &total);
}

inline void ReportSizeOverflow()
{
    LogMessageWithContext("Size overflow in allocator.", 0, "", __LINE__, kLogModeAllocatorError, 0, 0, 0);
}

/// Where the block goes in a system allocation so that it is aligned and has room for its header.
inline char* Place(void* system, size_t alignment)
{
    const uintptr_t start = reinterpret_cast<uintptr_t>(system) + kHeaderSize;
    return reinterpret_cast<char*>((start + alignment - 1) & ~uintptr_t(alignment - 1));
}

/// Writes the padding and header of a block placed by Place.
inline void WriteHeader(void* system, char* block, size_t size)
{
    const size_t padding = size_t(block - kHeaderSize - static_cast<char*>(system));
    uint64_t header = uint64_t(size) << 1;
    if (padding != 0)
    {
        header |= 1;
        // The system heap's 16-byte alignment makes 8 the usual padding: one 4-byte fill, not a call.
        if (padding == 8)
        {
            const uint32_t fill = 0xAAAAAAAAu;
            std::memcpy(system, &fill, sizeof(fill));
        }
        else
            std::memset(system, 0xAA, padding - sizeof(uint32_t));
        const uint32_t length = uint32_t(padding);
        std::memcpy(block - kHeaderSize - sizeof(uint32_t), &length, sizeof(length));
    }
    std::memcpy(block - kHeaderSize, &header, sizeof(header));
}

inline uint64_t Header(const void* block)
{
    uint64_t header;
    std::memcpy(&header, static_cast<const char*>(block) - kHeaderSize, sizeof(header));
    return header;
}

/// The block's size as recorded in its header.
inline size_t Size(const void* block)
{
    return size_t(Header(block) >> 1);
}

/// Bytes between the system allocation and the header.
inline size_t Padding(const void* block)
{
    if ((Header(block) & 1) == 0)
        return 0;
    uint32_t length;
    std::memcpy(&length, static_cast<const char*>(block) - kHeaderSize - sizeof(uint32_t), sizeof(length));
    return length;
}

inline void* SystemAddress(const void* block)
{
    return const_cast<char*>(static_cast<const char*>(block)) - kHeaderSize - Padding(block);
}
} // namespace HeapBlock
