#include "Platform/Tollan/GCHandle.h"

#include <mutex>
#include <vector>

#include "Platform/Tollan/Internal/Heap.h"
#include "Platform/Tollan/Log.h"

namespace tollan
{
namespace
{
// A handle is (generation << 24) | (slot index + 1): never 0, and a freed handle stays invalid after its slot is
// reused (until the slot's 8-bit generation wraps around).
constexpr uint32_t kIndexBits = 24;
constexpr uint32_t kIndexMask = (1u << kIndexBits) - 1;
constexpr uint32_t kMaxSlots = kIndexMask - 1;
constexpr uint32_t kChunkSlots = 4096;
constexpr uint32_t kMaxChunks = (kMaxSlots + kChunkSlots - 1) / kChunkSlots;

/// The slots that hold the objects live in root memory that the collector scans; the bookkeeping does not.
struct HandleTable
{
    std::mutex mutex;
    Object** chunks[kMaxChunks] = {};
    std::vector<uint8_t> generations;
    std::vector<uint32_t> nextFree;
    uint32_t slotCount = 0;
    uint32_t firstFree = 0; // index + 1, 0 when none
    uint32_t live = 0;

    Object*& Slot(uint32_t index) { return chunks[index / kChunkSlots][index % kChunkSlots]; }
};

HandleTable& Table()
{
    static HandleTable* table = new HandleTable;
    return *table;
}

/// The slot index of a handle that is live, or -1.
int64_t LiveIndex(HandleTable& table, uint32_t handle)
{
    const uint32_t encoded = handle & kIndexMask;
    if (encoded == 0 || encoded > table.slotCount)
        return -1;
    const uint32_t index = encoded - 1;
    if (table.generations[index] != (handle >> kIndexBits) || table.Slot(index) == nullptr)
        return -1;
    return index;
}
} // namespace

uint32_t NewGCHandle(Object* object)
{
    if (object == nullptr)
        return 0;
    HandleTable& table = Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    uint32_t index;
    if (table.firstFree != 0)
    {
        index = table.firstFree - 1;
        table.firstFree = table.nextFree[index];
    }
    else
    {
        if (table.slotCount >= kMaxSlots)
        {
            LogError("the GC handle table is full (%u handles)", table.live);
            return 0;
        }
        index = table.slotCount;
        if (index % kChunkSlots == 0)
        {
            Object** chunk = static_cast<Object**>(heap::AllocateRoot(sizeof(Object*) * kChunkSlots));
            if (chunk == nullptr)
            {
                LogError("no memory for more GC handles");
                return 0;
            }
            table.chunks[index / kChunkSlots] = chunk;
        }
        ++table.slotCount;
        table.generations.push_back(0);
        table.nextFree.push_back(0);
    }
    table.Slot(index) = object;
    ++table.live;
    return (static_cast<uint32_t>(table.generations[index]) << kIndexBits) | (index + 1);
}

Object* GetGCHandleTarget(uint32_t handle)
{
    if (handle == 0)
        return nullptr;
    HandleTable& table = Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    int64_t index = LiveIndex(table, handle);
    return index < 0 ? nullptr : table.Slot(static_cast<uint32_t>(index));
}

void FreeGCHandle(uint32_t handle)
{
    if (handle == 0)
        return;
    HandleTable& table = Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    int64_t found = LiveIndex(table, handle);
    if (found < 0)
    {
        LogError("freeing GC handle %u, which is not live", handle);
        return;
    }
    const uint32_t index = static_cast<uint32_t>(found);
    table.Slot(index) = nullptr;
    ++table.generations[index];
    table.nextFree[index] = table.firstFree;
    table.firstFree = index + 1;
    --table.live;
}

uint32_t GetGCHandleCount()
{
    HandleTable& table = Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    return table.live;
}
} // namespace tollan
