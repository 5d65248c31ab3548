#include "Platform/Tollan/GCHandle.h"

#include <atomic>
#include <mutex>
#include <new>

#include "Platform/Tollan/Internal/Heap.h"
#include "Platform/Tollan/Log.h"

namespace tollan
{
namespace
{
// A handle is (generation << kIndexBits) | (slot index + 1): never 0. Lookups take no lock: the chunk
// pointers are published once and never change, and a slot's generation is read before and after its target.
// A freed slot waits in a first-in first-out queue behind at least kQuarantine other freed slots before it is
// used again, and its generation has 11 bits: a stale handle could only name a new object after 2048 reuses of
// its slot, that is after more than 16 million other handles were freed while it was kept.
constexpr uint32_t kIndexBits = 21;
constexpr uint32_t kIndexMask = (1u << kIndexBits) - 1;
constexpr uint32_t kGenerationMask = (1u << (32 - kIndexBits)) - 1;
constexpr uint32_t kMaxSlots = kIndexMask; // encoded indices run from 1 to kIndexMask
constexpr uint32_t kChunkSlots = 4096;
constexpr uint32_t kMaxChunks = (kMaxSlots + kChunkSlots - 1) / kChunkSlots;
constexpr uint32_t kQuarantine = 8192;

/// The targets live in root memory that the collector scans; the generations beside them do not hold
/// references.
struct Chunk
{
    Object** targets;
    std::atomic<uint32_t>* generations;
    uint32_t* nextFree;
};

struct HandleTable
{
    std::mutex mutex; // writers only
    std::atomic<Chunk*> chunks[kMaxChunks] = {};
    std::atomic<uint32_t> slotCount{0};
    uint32_t freeHead = 0; // index + 1 of the oldest freed slot, 0 when none
    uint32_t freeTail = 0;
    uint32_t freeCount = 0;
    std::atomic<uint32_t> live{0};
};

HandleTable& Handles()
{
    static HandleTable* table = new HandleTable;
    return *table;
}

Chunk* ChunkOf(HandleTable& table, uint32_t index)
{
    return table.chunks[index / kChunkSlots].load(std::memory_order_acquire);
}

Object* LoadTarget(Chunk* chunk, uint32_t offset)
{
    return __atomic_load_n(&chunk->targets[offset], __ATOMIC_ACQUIRE);
}

void StoreTarget(Chunk* chunk, uint32_t offset, Object* object)
{
    __atomic_store_n(&chunk->targets[offset], object, __ATOMIC_RELEASE);
}

/// A new slot at the end of the table, its chunk made when it is the first of one; kMaxSlots when full.
uint32_t GrowLocked(HandleTable& table)
{
    const uint32_t index = table.slotCount.load(std::memory_order_relaxed);
    if (index >= kMaxSlots)
        return kMaxSlots;
    if (index % kChunkSlots == 0)
    {
        Chunk* chunk = new (std::nothrow) Chunk;
        if (chunk == nullptr)
            return kMaxSlots;
        chunk->targets = static_cast<Object**>(heap::AllocateRoot(sizeof(Object*) * kChunkSlots));
        chunk->generations = new (std::nothrow) std::atomic<uint32_t>[kChunkSlots]();
        chunk->nextFree = new (std::nothrow) uint32_t[kChunkSlots]();
        if (chunk->targets == nullptr || chunk->generations == nullptr || chunk->nextFree == nullptr)
        {
            heap::FreeRoot(chunk->targets);
            delete[] chunk->generations;
            delete[] chunk->nextFree;
            delete chunk;
            return kMaxSlots;
        }
        table.chunks[index / kChunkSlots].store(chunk, std::memory_order_release);
    }
    table.slotCount.store(index + 1, std::memory_order_release);
    return index;
}
} // namespace

uint32_t NewGCHandle(Object* object)
{
    if (object == nullptr)
        return 0;
    HandleTable& table = Handles();
    std::lock_guard<std::mutex> lock(table.mutex);
    uint32_t index;
    if (table.freeCount > kQuarantine || (table.freeCount > 0 && table.slotCount.load() >= kMaxSlots))
    {
        index = table.freeHead - 1;
        Chunk* chunk = ChunkOf(table, index);
        table.freeHead = chunk->nextFree[index % kChunkSlots];
        if (table.freeHead == 0)
            table.freeTail = 0;
        --table.freeCount;
    }
    else
    {
        index = GrowLocked(table);
        if (index == kMaxSlots)
        {
            LogError("no GC handle for the object: the handle table is full (%u live handles)", table.live.load());
            return 0;
        }
    }
    Chunk* chunk = ChunkOf(table, index);
    const uint32_t offset = index % kChunkSlots;
    StoreTarget(chunk, offset, object);
    table.live.fetch_add(1, std::memory_order_relaxed);
    const uint32_t generation = chunk->generations[offset].load(std::memory_order_relaxed);
    return (generation << kIndexBits) | (index + 1);
}

Object* GetGCHandleTarget(uint32_t handle)
{
    const uint32_t encoded = handle & kIndexMask;
    if (encoded == 0)
        return nullptr;
    HandleTable& table = Handles();
    const uint32_t index = encoded - 1;
    if (index >= table.slotCount.load(std::memory_order_acquire))
        return nullptr;
    Chunk* chunk = ChunkOf(table, index);
    const uint32_t offset = index % kChunkSlots;
    const uint32_t generation = handle >> kIndexBits;
    if (chunk->generations[offset].load(std::memory_order_acquire) != generation)
        return nullptr;
    Object* target = LoadTarget(chunk, offset);
    // A free and a reuse between the two reads would change the generation.
    if (chunk->generations[offset].load(std::memory_order_acquire) != generation)
        return nullptr;
    return target;
}

void FreeGCHandle(uint32_t handle)
{
    if (handle == 0)
        return;
    HandleTable& table = Handles();
    std::lock_guard<std::mutex> lock(table.mutex);
    const uint32_t encoded = handle & kIndexMask;
    const uint32_t index = encoded - 1;
    Chunk* chunk = encoded != 0 && index < table.slotCount.load() ? ChunkOf(table, index) : nullptr;
    const uint32_t offset = index % kChunkSlots;
    if (chunk == nullptr || chunk->generations[offset].load() != (handle >> kIndexBits) ||
        LoadTarget(chunk, offset) == nullptr)
    {
        LogError("freeing GC handle %u, which is not live", handle);
        return;
    }
    // The generation moves first, so a lookup that read the old one sees it change and gives null.
    chunk->generations[offset].store((chunk->generations[offset].load() + 1) & kGenerationMask,
                                     std::memory_order_release);
    StoreTarget(chunk, offset, nullptr);
    chunk->nextFree[offset] = 0;
    if (table.freeTail != 0)
        ChunkOf(table, table.freeTail - 1)->nextFree[(table.freeTail - 1) % kChunkSlots] = index + 1;
    else
        table.freeHead = index + 1;
    table.freeTail = index + 1;
    ++table.freeCount;
    table.live.fetch_sub(1, std::memory_order_relaxed);
}

uint32_t GetGCHandleCount()
{
    return Handles().live.load(std::memory_order_relaxed);
}

uint32_t GetGCHandleCapacity()
{
    return kMaxSlots;
}
} // namespace tollan
