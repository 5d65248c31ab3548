// IntegrationQueue: chunk allocation, appending, reading and freeing.
#include "Runtime/Loading/Preload/IntegrationQueue.h"

#include <cstring>
#include <new>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/PowerOfTwo.h"

// Passes fixed-size entries from one producer thread to one consumer thread without a lock,
// through a linked list of chunks. The producer fills the tail and publishes each entry by raising
// its written count; the consumer reads from the head and frees a chunk once it is used up and has
// a successor. Entries are copied as raw bytes, so they must be trivially copyable. Free touches
// both ends, so neither side may be using the queue at that time.
IntegrationQueue::IntegrationQueue(size_t entrySize, size_t firstChunkBytes, MemoryLabel label)
    : m_EntrySize(entrySize != 0 ? entrySize : 1), m_Label(label)
{
    m_Head = m_Tail = NewChunk(firstChunkBytes);
}

IntegrationQueue::~IntegrationQueue()
{
    Free();
}

IntegrationQueue::Chunk* IntegrationQueue::NewChunk(size_t bytes)
{
    // A chunk has room for at least one entry, however small the requested size.
    if (bytes < m_EntrySize)
        bytes = m_EntrySize;
    void* header = AllocateLabelled(sizeof(Chunk), alignof(Chunk) < 16 ? 16 : alignof(Chunk), m_Label,
                                    kAllocateOptionNone, "", __LINE__);
    void* data = AllocateLabelled(bytes, 16, m_Label, kAllocateOptionNone, "", __LINE__);
    if (header == nullptr || data == nullptr)
    {
        FreeLabelled(header, m_Label);
        FreeLabelled(data, m_Label);
        ErrorString("IntegrationQueue: out of memory adding a chunk");
        return nullptr;
    }
    Chunk* chunk = new (header) Chunk{static_cast<uint8_t*>(data), bytes, bytes / m_EntrySize, {0}, 0, {nullptr}};
    m_CapacityBytes.fetch_add(bytes, std::memory_order_acq_rel);
    return chunk;
}

void IntegrationQueue::FreeChunk(Chunk* chunk)
{
    m_CapacityBytes.fetch_sub(chunk->bytes, std::memory_order_acq_rel);
    FreeLabelled(chunk->data, m_Label);
    chunk->~Chunk();
    FreeLabelled(chunk, m_Label);
}

bool IntegrationQueue::Push(const void* entry)
{
    if (m_Tail == nullptr)
        return false;
    size_t written = m_Tail->written.load(std::memory_order_relaxed);
    if (written == m_Tail->entries)
    {
        // The size follows from the bytes of all chunks still held, so chunks grow while the
        // consumer lags behind.
        Chunk* chunk = NewChunk(NextPowerOfTwoSize(m_CapacityBytes.load(std::memory_order_acquire)));
        if (chunk == nullptr)
            return false;
        // The consumer frees the old chunk only once it sees the new one, after this thread left it.
        m_Tail->next.store(chunk, std::memory_order_release);
        m_Tail = chunk;
        written = 0;
    }
    std::memcpy(m_Tail->data + written * m_EntrySize, entry, m_EntrySize);
    // Stored after the copy with release order: a consumer that sees the new count also sees the
    // entry's bytes.
    m_Tail->written.store(written + 1, std::memory_order_release);
    m_Count.fetch_add(1, std::memory_order_acq_rel);
    return true;
}

IntegrationQueue::Chunk* IntegrationQueue::FirstReadable()
{
    Chunk* chunk = m_Head;
    while (chunk != nullptr)
    {
        if (chunk->read < chunk->written.load(std::memory_order_acquire))
            return chunk;
        // The chunk still has unwritten slots, so the producer is not done with it and it must
        // stay.
        if (chunk->read < chunk->entries)
            return nullptr;
        Chunk* next = chunk->next.load(std::memory_order_acquire);
        if (next == nullptr)
            return nullptr;
        FreeChunk(chunk);
        m_Head = chunk = next;
    }
    return nullptr;
}

// Copies the entry without removing it; the consumer calls PopFront once it has dealt with it.
bool IntegrationQueue::Front(void* entry)
{
    Chunk* chunk = FirstReadable();
    if (chunk == nullptr)
        return false;
    std::memcpy(entry, chunk->data + chunk->read * m_EntrySize, m_EntrySize);
    return true;
}

void IntegrationQueue::PopFront()
{
    Chunk* chunk = FirstReadable();
    if (chunk == nullptr)
        return;
    ++chunk->read;
    m_Count.fetch_sub(1, std::memory_order_acq_rel);
    // A fully read chunk goes as soon as a later one exists.
    FirstReadable();
}

// For the consumer thread only, since the search may free chunks and move the head.
bool IntegrationQueue::IsEmpty()
{
    return FirstReadable() == nullptr;
}

void IntegrationQueue::Free()
{
    Chunk* chunk = m_Head;
    while (chunk != nullptr)
    {
        Chunk* next = chunk->next.load(std::memory_order_acquire);
        FreeChunk(chunk);
        chunk = next;
    }
    // With a null tail Push returns false, and with a null head the queue reads as empty, so a
    // freed queue takes no more entries and a second Free does nothing.
    m_Head = nullptr;
    m_Tail = nullptr;
    m_Count.store(0, std::memory_order_release);
}
