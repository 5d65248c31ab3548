// Native handle table behind the garbage-collector handle calls.
#include "Runtime/Scripting/ScriptingGCHandle.h"

#include <cstdio>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Threads/Mutex.h"

namespace
{
/// One slot: the kept object, or the index of the next free slot plus one (0 ends the free chain).
struct HandleSlot
{
    // Null while the slot is free.
    ScriptingObjectPtr target;
    uint32_t nextFree;
    bool used;
};

// 1 << 24 is 16,777,216 slots, which also bounds the largest handle value.
constexpr uint32_t kMaxHandleSlots = 1u << 24;

Mutex& HandleMutex()
{
    // Built on first use, so it is ready even for a caller that runs during static initialization.
    static Mutex mutex;
    return mutex;
}

// The table and its three counters change together and are only touched with HandleMutex held.
// Slots from gSlotCount up to gSlotCapacity are allocated but have never been used.
HandleSlot* gSlots = nullptr;
uint32_t gSlotCount = 0;
uint32_t gSlotCapacity = 0;
uint32_t gFirstFree = 0; // index + 1 of the first free slot, 0 when none

// Doubles the table from 64 slots (64, 128, 256 and so on) up to kMaxHandleSlots. At the maximum
// the clamped capacity equals the present one, and the result is false. The caller holds the lock.
bool GrowSlots()
{
    uint32_t capacity = gSlotCapacity == 0 ? 64 : gSlotCapacity * 2;
    if (capacity > kMaxHandleSlots)
        capacity = kMaxHandleSlots;
    if (capacity <= gSlotCapacity)
        return false;
    void* grown = ReallocateLabelled(gSlots, sizeof(HandleSlot) * capacity, alignof(HandleSlot),
                                     kMemScriptingNativeRuntime, 0, "", __LINE__);
    if (grown == nullptr)
        return false;
    // The globals change only after the allocation succeeded. The block may have moved, so slot
    // pointers must not be kept across a call; handles are indices and stay valid.
    gSlots = static_cast<HandleSlot*>(grown);
    gSlotCapacity = capacity;
    return true;
}
} // namespace

uint32_t NewScriptingGCHandle(ScriptingObjectPtr object)
{
    if (object == nullptr)
        return 0;
    AutoLock lock(HandleMutex());
    uint32_t index;
    // Released slots are used up before the table is extended, which keeps it as small as the peak
    // number of live handles.
    if (gFirstFree != 0)
    {
        index = gFirstFree - 1;
        gFirstFree = gSlots[index].nextFree;
    }
    else
    {
        if (gSlotCount == gSlotCapacity && !GrowSlots())
        {
            ErrorString("NewScriptingGCHandle: no more handles can be created");
            return 0;
        }
        index = gSlotCount++;
    }
    gSlots[index] = HandleSlot{object, 0, true};
    // Handles are the index plus one, so slot 0 gives handle 1 and 0 stays free to mean "no
    // handle".
    return index + 1;
}

void FreeScriptingGCHandle(uint32_t handle)
{
    if (handle == 0)
        return;
    AutoLock lock(HandleMutex());
    // The range test must come first, because it keeps the slot read inside the table.
    if (handle > gSlotCount || !gSlots[handle - 1].used)
    {
        char message[96];
        std::snprintf(message, sizeof(message), "FreeScriptingGCHandle: %u is not a live handle", handle);
        ErrorString(message);
        return;
    }
    HandleSlot& slot = gSlots[handle - 1];
    slot.target = nullptr;
    slot.used = false;
    // Pushes the slot on the front of the free chain. Releasing 3 and then 5 leaves gFirstFree at
    // 5 and slot 4 pointing to 3, so the next two new handles are 5 and then 3.
    slot.nextFree = gFirstFree;
    gFirstFree = handle;
}

ScriptingObjectPtr GetScriptingGCHandleTarget(uint32_t handle)
{
    if (handle == 0)
        return nullptr;
    AutoLock lock(HandleMutex());
    if (handle > gSlotCount || !gSlots[handle - 1].used)
        return nullptr;
    return gSlots[handle - 1].target;
}
