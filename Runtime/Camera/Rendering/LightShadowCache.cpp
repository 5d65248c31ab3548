#include "Runtime/Camera/Rendering/LightShadowCache.h"

#include "Runtime/Gfx/Core/RenderTexture/TempRenderTexturePool.h"

const CachedLightShadow* LightShadowCache::Find(InstanceID light) const
{
    const auto found = m_Records.find(light);
    return found != m_Records.end() ? &found->second : nullptr;
}

bool LightShadowCache::Insert(InstanceID light, const CachedLightShadow& record)
{
    if (m_Records.emplace(light, record).second)
        return true;
    // The light's first record stays; the discarded one's texture would otherwise never go back to the pool.
    if (TempRenderTexturePool* pool = GetTempRenderTexturePool(); pool != nullptr && record.shadowMap != nullptr &&
                                                                  record.shadowMap != m_Records[light].shadowMap)
        pool->Release(record.shadowMap);
    return false;
}

void LightShadowCache::Clear()
{
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    if (pool != nullptr)
        for (auto& [light, record] : m_Records)
            pool->Release(record.shadowMap);
    m_Records.clear();
}
