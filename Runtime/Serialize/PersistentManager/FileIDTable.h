// FileIDTable: a small sorted map from one file index to another, kept as a sorted vector of pairs.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "Runtime/Core/Allocator/MemoryLabel.h"
#include "Runtime/Core/Containers/STLAllocator.h"

class FileIDTable
{
public:
    using Entry = std::pair<int32_t, int32_t>;

    /// The value of `key`, or `fallback` when absent.
    int32_t Find(int32_t key, int32_t fallback) const;
    bool Contains(int32_t key) const;
    /// Sets the value of `key`, inserting it in key order when absent.
    void Set(int32_t key, int32_t value);
    void Clear() { m_Entries.clear(); }
    size_t Size() const { return m_Entries.size(); }
    bool Empty() const { return m_Entries.empty(); }

private:
    std::vector<Entry, stl_allocator<Entry, kMemSerialization>> m_Entries;
};
