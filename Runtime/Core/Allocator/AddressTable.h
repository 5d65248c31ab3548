// AddressTable: an open-addressing hash table from non-zero keys (addresses, or address granules) to pointers,
// over the system memory of an allocator's low-level allocator, for the heaps' constant-time owner lookups.
#pragma once

#include <cstddef>
#include <cstdint>

/// Keys may repeat (a granule shared by two regions holds an entry for each). Not thread-safe: its owner's
/// lock guards it. Memory comes from `LLAlloc`, never from the labelled allocators it serves.
template <class LLAlloc> class AddressTable
{
public:
    AddressTable() = default;
    ~AddressTable() { LLAlloc::Free(m_Slots); }
    AddressTable(const AddressTable&) = delete;
    AddressTable& operator=(const AddressTable&) = delete;

    /// Adds an entry; false when the table could not grow (nothing changed).
    bool Insert(uintptr_t key, void* value)
    {
        if ((m_Count + 1) * 4 > m_Capacity * 3 && !Grow())
            return false;
        Place(key, value);
        ++m_Count;
        return true;
    }
    /// Makes room for `extra` more entries at once; false when it could not.
    bool Reserve(size_t extra)
    {
        while ((m_Count + extra) * 4 > m_Capacity * 3)
            if (!Grow())
                return false;
        return true;
    }
    /// Calls `match(value)` for each entry of `key` until it returns true; that value, or null.
    template <typename Match> void* Find(uintptr_t key, Match&& match) const
    {
        if (m_Count == 0)
            return nullptr;
        for (size_t i = Home(key);; i = (i + 1) & (m_Capacity - 1))
        {
            const Slot& slot = m_Slots[i];
            if (slot.key == 0)
                return nullptr;
            if (slot.key == key && match(slot.value))
                return slot.value;
        }
    }
    /// Removes the entry of `key` holding `value`; false when there is none.
    bool Erase(uintptr_t key, const void* value)
    {
        if (m_Count == 0)
            return false;
        size_t i = Home(key);
        for (;; i = (i + 1) & (m_Capacity - 1))
        {
            if (m_Slots[i].key == 0)
                return false;
            if (m_Slots[i].key == key && m_Slots[i].value == value)
                break;
        }
        // Backward-shift deletion: later entries of the probe run move into the hole when their home allows.
        for (size_t j = i;;)
        {
            j = (j + 1) & (m_Capacity - 1);
            if (m_Slots[j].key == 0)
                break;
            const size_t home = Home(m_Slots[j].key);
            const bool movable = i <= j ? (home <= i || home > j) : (home <= i && home > j);
            if (movable)
            {
                m_Slots[i] = m_Slots[j];
                i = j;
            }
        }
        m_Slots[i] = Slot{};
        --m_Count;
        return true;
    }
    size_t Count() const { return m_Count; }

private:
    struct Slot
    {
        uintptr_t key = 0;
        void* value = nullptr;
    };

    size_t Home(uintptr_t key) const
    {
        uint64_t h = uint64_t(key) * 0x9E3779B97F4A7C15ull;
        return size_t(h >> 32) & (m_Capacity - 1);
    }
    void Place(uintptr_t key, void* value)
    {
        size_t i = Home(key);
        while (m_Slots[i].key != 0)
            i = (i + 1) & (m_Capacity - 1);
        m_Slots[i] = Slot{key, value};
    }
    bool Grow()
    {
        const size_t capacity = m_Capacity == 0 ? 64 : m_Capacity * 2;
        Slot* slots = static_cast<Slot*>(LLAlloc::Malloc(capacity * sizeof(Slot)));
        if (slots == nullptr)
            return false;
        for (size_t i = 0; i < capacity; ++i)
            slots[i] = Slot{};
        Slot* old = m_Slots;
        const size_t oldCapacity = m_Capacity;
        m_Slots = slots;
        m_Capacity = capacity;
        for (size_t i = 0; i < oldCapacity; ++i)
            if (old[i].key != 0)
                Place(old[i].key, old[i].value);
        LLAlloc::Free(old);
        return true;
    }

    Slot* m_Slots = nullptr;
    size_t m_Capacity = 0;
    size_t m_Count = 0;
};
