/*
 * Checks each index first, then finds equal positions with a chained hash table and numbers the
 * distinct ones in order of first appearance. The work happens in local vectors that reach the
 * caller's at the end, so an index out of range leaves all three arguments untouched.
 */
#include "Runtime/Player/Shared/WeldVertices.h"

#include <bit>
#include <string>

#include "Runtime/Core/Logging/Log.h"

namespace
{
uint32_t PositionHash(const Vector3f& p)
{
    const uint32_t h = (std::bit_cast<uint32_t>(p.x) + std::bit_cast<uint32_t>(p.y) * 11u -
                        std::bit_cast<uint32_t>(p.z) * 17u) &
                       0x7FFFFFFFu;
    return h ^ (h >> 12) ^ (h >> 22);
}
} // namespace

bool WeldVertices(std::vector<Vector3f>& positions, std::vector<uint16_t>& indices, std::vector<int32_t>& remap)
{
    const size_t n = positions.size();
    // The indices come with the mesh data: each must name a vertex before anything is changed.
    for (size_t i = 0; i < indices.size(); ++i)
    {
        if (indices[i] >= n)
        {
            ErrorString("WeldVertices: index " + std::to_string(indices[i]) + " at " + std::to_string(i) +
                        " is out of range for " + std::to_string(n) + " vertices");
            return false;
        }
    }
    const size_t buckets = std::bit_ceil(n == 0 ? size_t(1) : n);
    // One allocation holds two arrays: a chain head per bucket, then a link per kept vertex, with
    // -1 ending a chain. The bucket count is a power of two so that a mask can pick the bucket: 5
    // vertices give 8 buckets and mask 7.
    std::vector<int32_t> table(buckets + n, -1);
    int32_t* heads = table.data();
    int32_t* next = table.data() + buckets;
    std::vector<int32_t> newRemap(n);
    std::vector<Vector3f> kept = positions;
    int32_t m = 0;
    for (size_t i = 0; i < n; ++i)
    {
        const Vector3f p = positions[i];
        const size_t bucket = PositionHash(p) & (buckets - 1);
        int32_t found = -1;
        for (int32_t k = heads[bucket]; k != -1; k = next[k])
            if (kept[size_t(k)].x == p.x && kept[size_t(k)].y == p.y && kept[size_t(k)].z == p.z)
            {
                found = k;
                break;
            }
        if (found != -1)
        {
            newRemap[i] = found;
            continue;
        }
        newRemap[i] = m;
        kept[size_t(m)] = p;
        next[m] = heads[bucket];
        heads[bucket] = m;
        ++m;
    }
    remap = newRemap;
    if (size_t(m) == n)
        return false;
    kept.resize(size_t(m));
    positions.swap(kept);
    // A vertex's new index is never above its old one, so it still fits 16 bits.
    for (uint16_t& index : indices)
        index = uint16_t(newRemap[index]);
    return true;
}
