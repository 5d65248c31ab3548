// FileIDTable: binary-search look-up and order-keeping insertion.
#include "Runtime/Serialize/PersistentManager/FileIDTable.h"

#include <algorithm>

namespace
{
// Keeps the entries in ascending key order without duplicates; the look-ups and Set all find their
// position by the same binary search, which is only valid while that order holds.
bool KeyLess(const FileIDTable::Entry& entry, int32_t key)
{
    return entry.first < key;
}
} // namespace

int32_t FileIDTable::Find(int32_t key, int32_t fallback) const
{
    auto it = std::lower_bound(m_Entries.begin(), m_Entries.end(), key, &KeyLess);
    return it != m_Entries.end() && it->first == key ? it->second : fallback;
}

bool FileIDTable::Contains(int32_t key) const
{
    auto it = std::lower_bound(m_Entries.begin(), m_Entries.end(), key, &KeyLess);
    return it != m_Entries.end() && it->first == key;
}

void FileIDTable::Set(int32_t key, int32_t value)
{
    // Gives the first entry whose key is not less, which is also the insertion point: with keys 2
    // and 5, Set(3, v) inserts before 5.
    auto it = std::lower_bound(m_Entries.begin(), m_Entries.end(), key, &KeyLess);
    if (it != m_Entries.end() && it->first == key)
        it->second = value;
    else
        m_Entries.insert(it, Entry(key, value));
}
