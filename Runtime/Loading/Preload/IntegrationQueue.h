// IntegrationQueue: a single-producer single-consumer queue of fixed-size entries in a chain of chunks. The
// loading thread appends, the main thread reads, neither takes a lock.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Allocator/MemoryLabel.h"

class IntegrationQueue
{
public:
    /// Entries of `entrySize` bytes; the first chunk has `firstChunkBytes`. A new chunk is added when the last
    /// one is full, its size the smallest power of two not below the capacity so far.
    IntegrationQueue(size_t entrySize, size_t firstChunkBytes, MemoryLabel label);
    ~IntegrationQueue();
    IntegrationQueue(const IntegrationQueue&) = delete;
    IntegrationQueue& operator=(const IntegrationQueue&) = delete;

    /// Producer: appends a copy of the entry. False when no chunk could be allocated (logged) or the queue
    /// has been freed.
    bool Push(const void* entry);
    /// Consumer: copies the first available entry; false when none is available.
    bool Front(void* entry);
    /// Consumer: drops the first available entry, freeing its chunk once the chunk is fully read.
    void PopFront();
    /// Consumer: no entry is available.
    bool IsEmpty();
    /// Frees every chunk; only while no producer runs. Later pushes are refused.
    void Free();

    size_t GetCount() const { return m_Count.load(std::memory_order_acquire); }
    size_t GetCapacityBytes() const { return m_CapacityBytes.load(std::memory_order_acquire); }

private:
    struct Chunk
    {
        uint8_t* data;
        size_t bytes;
        size_t entries;
        /// Entries written; stored by the producer with release order.
        std::atomic<size_t> written;
        /// Entries read; the consumer's alone.
        size_t read;
        std::atomic<Chunk*> next;
    };

    Chunk* NewChunk(size_t bytes);
    void FreeChunk(Chunk* chunk);
    /// The chunk holding the first unread entry, freeing fully read chunks on the way; null when none.
    Chunk* FirstReadable();

    size_t m_EntrySize;
    MemoryLabel m_Label;
    /// Consumer side.
    Chunk* m_Head = nullptr;
    /// Producer side.
    Chunk* m_Tail = nullptr;
    std::atomic<size_t> m_Count{0};
    std::atomic<size_t> m_CapacityBytes{0};
};
