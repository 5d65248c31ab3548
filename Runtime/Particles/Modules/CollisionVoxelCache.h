// CollisionVoxelCache: the world-collision answers of earlier queries, kept per voxel a ray started in and the
// main direction it went, so that later particles starting there and moving that way reuse them. An
// open-addressing table of 64-bit voxel keys that never evicts; it grows to keep at most half its buckets full.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/Vector3f.h"

class CollisionVoxelCache
{
public:
    /// What a query answered: the contact plane (normal, distance) and the collider and message target.
    struct Payload
    {
        Vector3f normal;
        float distance = 0.0f;
        int32_t colliderID = 0;
        int32_t targetID = 0;
    };

    CollisionVoxelCache() { Clear(); }

    /// The key of a ray starting at `position` moving by `movement` with cells of `cellSize` (four times taller
    /// in Y): the hashed cell and the movement's main axis and sign.
    static uint64_t Key(const Vector3f& position, const Vector3f& movement, float cellSize);

    /// Stores `payload` under the key, replacing what an equal key held.
    bool Insert(const Vector3f& position, const Vector3f& movement, const Payload& payload, float cellSize);
    /// The payload stored under the key, or false.
    bool Lookup(const Vector3f& position, const Vector3f& movement, float cellSize, Payload& payload) const;
    /// 32 empty buckets again.
    void Clear();

    size_t GetEntryCount() const { return m_Entries; }
    size_t GetBucketCount() const { return m_Buckets.size(); }

private:
    struct Entry
    {
        uint64_t key;
        Payload payload;
    };
    static constexpr size_t kMinBuckets = 32;

    size_t Find(uint64_t key) const;
    void Resize(size_t buckets);

    std::vector<Entry> m_Buckets;
    size_t m_Entries = 0;
};
