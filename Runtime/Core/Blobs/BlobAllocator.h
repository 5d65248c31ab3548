// The two-operation allocator interface the relocatable blobs (the animation runtime's data, the audio mixer's
// constants and runtimes) are obtained through, and the heap and in-buffer implementations.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Allocator/MemoryLabel.h"

namespace gaitrix::memory
{
class Allocator
{
public:
    virtual ~Allocator() = default;
    /// `size` bytes aligned to `alignment` (a power of two), or null.
    virtual void* Allocate(uint64_t size, uint64_t alignment) = 0;
    /// Releases an address returned by Allocate; null is ignored.
    virtual void Deallocate(void* address) = 0;
};

/// Engine heap under one memory label, fixed at construction.
class GaitrixAllocator : public Allocator
{
public:
    explicit GaitrixAllocator(MemoryLabel label) : m_Label(label) {}
    void* Allocate(uint64_t size, uint64_t alignment) override;
    void Deallocate(void* address) override;
    MemoryLabel GetLabel() const { return m_Label; }

private:
    MemoryLabel m_Label;
};

/// Hands out space from a caller's buffer; nothing is ever given back.
class InPlaceAllocator : public Allocator
{
public:
    InPlaceAllocator(void* buffer, uint64_t size)
        : m_Cursor(static_cast<uint8_t*>(buffer)), m_Begin(static_cast<uint8_t*>(buffer)), m_Size(size) {}
    /// Null, with the cursor unchanged, when the request would pass the buffer end.
    void* Allocate(uint64_t size, uint64_t alignment) override;
    void Deallocate(void*) override {}

private:
    uint8_t* m_Cursor;
    uint8_t* m_Begin;
    uint64_t m_Size;
};
} // namespace gaitrix::memory
