// VersionedHandleList: hands out 32-bit handles (24-bit index, 8-bit version) and detects stale ones.
#pragma once

#include <cstdint>

#include "Runtime/Core/Allocator/MemoryLabel.h"
#include "Runtime/Core/Containers/dynamic_array.h"

/// A slot holds in its low 24 bits its own index while in use, or the next free index while free, and
/// in its high 8 bits its version. A handle is index | version << 24. Slot 0 is never handed out.
class VersionedHandleList
{
public:
    static constexpr uint32_t kIndexMask = 0xFFFFFF;
    static constexpr uint32_t kVersionShift = 24;
    /// Handle returned when every index is taken.
    static constexpr uint32_t kInvalidHandle = 0;

    explicit VersionedHandleList(MemoryLabel label);

    /// A fresh handle with the slot's version raised by one (wrapping at 256). When all 16777215 indices
    /// are in use, an error is logged and kInvalidHandle is returned.
    uint32_t Allocate();
    /// The index part of Allocate.
    uint32_t AllocateIndex() { return Allocate() & kIndexMask; }

    /// Puts the handle's slot at the head of the free list, keeping its version. A stale or unknown
    /// handle is refused with a logged error (freeing it would hand one index to two owners).
    void Free(uint32_t handle);
    /// Free by index; an index out of range or not in use is refused with a logged error.
    void FreeIndex(uint32_t index);

    /// True when the slot of the handle's index holds exactly the handle.
    bool IsValid(uint32_t handle) const;

    /// Releases every slot in use, from index 1 upward, keeping the versions; earlier handles become invalid.
    void RebuildFreeList();

    /// Frees the slots (unless not owned), empties the array and sets the free head to 0xFFFFFFFF.
    void Reset();

    size_t GetSlotCount() const { return m_Slots.size(); }

private:
    dynamic_array<uint32_t> m_Slots;
    uint32_t m_FreeHead;
};
