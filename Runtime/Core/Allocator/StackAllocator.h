// StackAllocator: a thread's last-in, first-out region for short-lived memory, overflowing into label 2.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Allocator/BaseAllocator.h"

class StackAllocator final : public BaseAllocator
{
public:
    /// Takes a region of `blockSize` bytes from the system heap.
    StackAllocator(size_t blockSize, const char* name);
    ~StackAllocator() override;

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* block, size_t size, size_t alignment) override;
    void Deallocate(void* block) override;
    /// Always releases and answers true: a stack allocator is only asked for its own thread's blocks.
    bool DeallocateIfOwned(void* block) override;
    bool Owns(const void* block) const override;
    size_t BlockSize(const void* block) const override;
    /// Grows the region once the allocator is empty after an overflow.
    void Maintain(bool final) override;

    /// The inlined common case of Allocate: a block of 1 to 2^31 - 1 bytes at alignment 16 that fits the
    /// region. Null when it does not (Allocate then handles it).
    void* AllocateFast(size_t size)
    {
        char* free = FreePosition();
        const uintptr_t aligned = (reinterpret_cast<uintptr_t>(free) + 15) & ~uintptr_t(15);
        const uintptr_t end = reinterpret_cast<uintptr_t>(m_Block) + m_BlockSize;
        const size_t needed = (size + sizeof(Header) + 15) & ~size_t(15);
        if (m_Block == nullptr || size > 0x7FFFFFFF || aligned >= end || end - aligned < needed)
            return nullptr;
        char* block = reinterpret_cast<char*>(aligned + sizeof(Header));
        Header* header = HeaderOf(block);
        header->previousTop = m_Top;
        header->sizeAndReleased = static_cast<uint32_t>(size << 1);
        header->unused = 0;
        m_Top = block;
        m_UsedBytes += size;
        m_OverheadBytes += sizeof(Header);
        m_AllocationCount += 1;
        UpdatePeak();
        return block;
    }
    /// The inlined common case of Deallocate: releasing the top block. False for any other block.
    bool DeallocateTopFast(void* block)
    {
        if (block != m_Top || block == nullptr)
            return false;
        ReleaseInRegion(static_cast<char*>(block));
        return true;
    }

    /// Replaces the region by one of `size` bytes; refused (false, logged) while blocks are live.
    bool ResizeRegion(size_t size);

    bool IsEmpty() const { return m_Top == nullptr && m_OverflowBytes == 0; }
    size_t GetRegionSize() const { return m_BlockSize; }
    const char* GetRegionStart() const { return m_Block; }
    size_t GetOverflowBytes() const { return m_OverflowBytes; }
    size_t GetPeakOverflowBytes() const { return m_PeakOverflowBytes; }

    /// Region size after growth: 1, 2, 4, ... doubling up to 2 MiB, then in steps of 1 MiB, at least `needed`.
    static size_t GrownRegionSize(size_t needed);

private:
    /// The 16 bytes before every block in the region.
    struct Header
    {
        char* previousTop;
        uint32_t sizeAndReleased; // (size << 1) | released
        uint32_t unused;
    };
    static_assert(sizeof(Header) == 16);

    static Header* HeaderOf(const void* block)
    {
        return reinterpret_cast<Header*>(static_cast<char*>(const_cast<void*>(block)) - sizeof(Header));
    }
    static size_t SizeOf(const void* block) { return HeaderOf(block)->sizeAndReleased >> 1; }
    static bool IsReleased(const void* block) { return (HeaderOf(block)->sizeAndReleased & 1u) != 0; }

    bool InRegion(const void* block) const
    {
        const char* p = static_cast<const char*>(block);
        return p >= m_Block && p < m_Block + m_BlockSize;
    }
    /// First free byte of the region.
    char* FreePosition() const { return m_Top != nullptr ? m_Top + SizeOf(m_Top) : m_Block; }
    /// Marks a region block released and unwinds the top past every released block.
    void ReleaseInRegion(char* block)
    {
        Header* header = HeaderOf(block);
        m_UsedBytes -= header->sizeAndReleased >> 1;
        m_OverheadBytes -= sizeof(Header);
        m_AllocationCount -= 1;
        header->sizeAndReleased |= 1u;
        while (m_Top != nullptr && IsReleased(m_Top))
            m_Top = HeaderOf(m_Top)->previousTop;
    }
    static BaseAllocator* OverflowAllocator();

    char* m_Block;
    size_t m_BlockSize;
    char* m_Top = nullptr;
    size_t m_OverflowBytes = 0;
    size_t m_PeakOverflowBytes = 0;
};
