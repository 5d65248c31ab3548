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
    void ReleaseInRegion(char* block);
    static BaseAllocator* OverflowAllocator();

    char* m_Block;
    size_t m_BlockSize;
    char* m_Top = nullptr;
    size_t m_OverflowBytes = 0;
    size_t m_PeakOverflowBytes = 0;
};
