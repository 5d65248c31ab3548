#include "Runtime/Camera/Rendering/LightShadowCache.h"

#include "Runtime/Gfx/Core/RenderTexture/TempRenderTexturePool.h"

const CachedLightShadow* LightShadowCache::Find(InstanceID light) const
{
    const auto found = m_Records.find(light);
    return found != m_Records.end() ? &found->second : nullptr;
}

bool LightShadowCache::Insert(InstanceID light, const CachedLightShadow& record)
{
    return m_Records.emplace(light, record).second;
}

void LightShadowCache::Clear()
{
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    if (pool != nullptr)
        for (auto& [light, record] : m_Records)
            pool->Release(record.shadowMap);
    m_Records.clear();
}
