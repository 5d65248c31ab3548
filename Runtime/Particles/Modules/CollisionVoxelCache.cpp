// The collision voxel cache's keys (the cell hashed, the main axis of the movement), probing and growth.
#include "Runtime/Particles/Modules/CollisionVoxelCache.h"

#include <cmath>
#include <cstring>

#include "Runtime/Core/Utilities/MurmurHash.h"

namespace
{
constexpr uint64_t kSeed = 0xDEADBEEF186726FEull;

// The bytes are laid out lowest first by shifts, so the hash does not depend on the machine's byte
// order.
uint64_t HashCell(int32_t x, int32_t y, int32_t z)
{
    uint8_t bytes[12];
    const int32_t cell[3] = {x, y, z};
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 4; ++b)
            bytes[a * 4 + b] = uint8_t(uint32_t(cell[a]) >> (8 * b));
    return MurmurHash64(bytes, sizeof(bytes), kSeed);
}

/// floor(v) as a 32-bit cell index; saturated outside the range (and 0 for values that are not numbers).
int32_t Cell(float v)
{
    const double f = std::floor(double(v));
    if (!(f == f))
        return 0;
    // Both limits are tested before the cast, because converting a double outside the int32_t
    // range is undefined. Flooring puts -0.5 in cell -1, apart from cell 0.
    if (f >= 2147483647.0)
        return 2147483647;
    if (f <= -2147483648.0)
        return int32_t(-2147483647 - 1);
    return int32_t(f);
}

uint64_t EmptyKey()
{
    static const uint64_t key = HashCell(2147483647, 2147483647, 2147483647);
    return key;
}
} // namespace

// With s = 0.5 the position (3, 3, 3) lies in cell (6, 1, 6). The cell size itself is not hashed,
// so entries stored with another size can still answer until Clear runs.
uint64_t CollisionVoxelCache::Key(const Vector3f& p, const Vector3f& d, float s)
{
    const uint64_t h = HashCell(Cell(p.x / s), Cell(p.y / (4.0f * s)), Cell(p.z / s));
    const float ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
    uint64_t axis;
    // Ties go to X, then to Y: the movement (0, -3, 1) gives 3, and a zero movement gives 1.
    if (ax >= ay && ax >= az)
        axis = d.x > 0.0f ? 0 : 1;
    else if (ay >= az)
        axis = d.y > 0.0f ? 2 : 3;
    else
        axis = d.z > 0.0f ? 4 : 5;
    return h ^ axis;
}

void CollisionVoxelCache::Clear()
{
    m_Buckets.assign(kMinBuckets, Entry{EmptyKey(), Payload{}});
    m_Entries = 0;
}

size_t CollisionVoxelCache::Find(uint64_t key) const
{
    const size_t mask = m_Buckets.size() - 1;
    size_t index = size_t(key >> 32) & mask;
    const uint64_t empty = EmptyKey();
    // The growing steps reach every bucket only while the bucket count is a power of two, and the
    // loop ends for an absent key because Insert keeps buckets empty. The result is the key's
    // bucket or the one it can be stored in.
    for (size_t probe = 1; m_Buckets[index].key != key && m_Buckets[index].key != empty; ++probe)
        index = (index + probe) & mask;
    return index;
}

void CollisionVoxelCache::Resize(size_t buckets)
{
    std::vector<Entry> old;
    old.swap(m_Buckets);
    m_Buckets.assign(buckets, Entry{EmptyKey(), Payload{}});
    const uint64_t empty = EmptyKey();
    // The mask has changed, so each entry is placed anew; m_Entries stays as it is.
    for (const Entry& entry : old)
        if (entry.key != empty)
            m_Buckets[Find(entry.key)] = entry;
}

bool CollisionVoxelCache::Insert(const Vector3f& position, const Vector3f& movement, const Payload& payload,
                                 float cellSize)
{
    const uint64_t key = Key(position, movement, cellSize);
    // A cell saturated at the top on all three axes, with a movement towards +X, gives exactly
    // this key.
    if (key == EmptyKey())
        return false; // the marker itself cannot be stored
    // Growth comes before the search, since Resize moves entries. The 17th entry takes the table
    // from 32 to 64 buckets.
    if (m_Entries + 1 > m_Buckets.size() / 2)
    {
        size_t buckets = kMinBuckets;
        while (buckets / 2 <= m_Entries + 1)
            buckets *= 2;
        if (buckets > m_Buckets.size())
            Resize(buckets);
    }
    Entry& entry = m_Buckets[Find(key)];
    if (entry.key != key)
    {
        entry.key = key;
        ++m_Entries;
    }
    entry.payload = payload;
    return true;
}

bool CollisionVoxelCache::Lookup(const Vector3f& position, const Vector3f& movement, float cellSize,
                                 Payload& payload) const
{
    if (m_Entries == 0)
        return false;
    const Entry& entry = m_Buckets[Find(Key(position, movement, cellSize))];
    // On a miss the caller's payload is left untouched.
    if (entry.key == EmptyKey())
        return false;
    payload = entry.payload;
    return true;
}
