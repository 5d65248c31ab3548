/*
 * Keeps one shadow record per light in an array sorted by light ID. Find and Insert share the same
 * binary search, and Insert and Clear give the textures they drop back to the temporary pool.
 */
#include "Runtime/Camera/Rendering/LightShadowCache.h"

#include <algorithm>

#include "Runtime/Gfx/Core/RenderTexture/TempRenderTexturePool.h"

// With lights 3, 7 and 9, key 7 gives 1, key 8 gives 2 and key 10 gives 3, the count, so callers
// must check the bound before reading.
size_t LightShadowCache::LowerBound(InstanceID light) const
{
    const Entry* found = std::lower_bound(m_Records.data(), m_Records.data() + m_Records.size(), light,
                                          [](const Entry& entry, InstanceID key) { return entry.light < key; });
    return size_t(found - m_Records.data());
}

const CachedLightShadow* LightShadowCache::Find(InstanceID light) const
{
    const size_t at = LowerBound(light);
    return at < m_Records.size() && m_Records[at].light == light ? &m_Records[at].record : nullptr;
}

bool LightShadowCache::Insert(InstanceID light, const CachedLightShadow& record)
{
    const size_t at = LowerBound(light);
    const bool present = at < m_Records.size() && m_Records[at].light == light;
    if (!present && m_Records.push_back(Entry{light, record}))
    {
        // The new entry was appended last; the rotation moves it to `at` and shifts the later ones
        // up by one, keeping the order the search needs.
        std::rotate(m_Records.data() + at, m_Records.data() + m_Records.size() - 1,
                    m_Records.data() + m_Records.size());
        return true;
    }
    // The light's first record stays (or no room was had for the new one); the discarded record's texture
    // would otherwise never go back to the pool.
    if (TempRenderTexturePool* pool = GetTempRenderTexturePool();
        pool != nullptr && record.shadowMap != nullptr &&
        (!present || record.shadowMap != m_Records[at].record.shadowMap))
        pool->Release(record.shadowMap);
    return false;
}

void LightShadowCache::Clear()
{
    // Without a pool no texture is handed back, but the records are still forgotten.
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    if (pool != nullptr)
        for (size_t i = 0; i < m_Records.size(); ++i)
            pool->Release(m_Records[i].record.shadowMap);
    m_Records.clear();
}
