// LightShadowCache: the shadows a camera already made for its lights during one render, by the light's owner
// instance ID: the map (or screen mask) and the receiver values, so that later runs of the same render reuse
// them. The camera empties it after it has rendered, handing the maps back to the temporary pool. The records
// stay sorted in one array that keeps its room when emptied, so a steady frame allocates nothing for them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Allocator/MemoryLabel.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Serialize/Transfer/References/ObjectIdentity.h"

class RenderTexture;

/// One light's shadows as a render made them.
struct CachedLightShadow
{
    /// A temporary texture the cache hands back to the pool.
    RenderTexture* shadowMap = nullptr;
    /// The map is a directional light's screen mask.
    bool screenMask = false;
    /// The world-to-shadow matrices of the splits in the map's tiles (the first is the receivers').
    Matrix4x4f receiverMatrices[4];
    int32_t splitCount = 1;
    float splitDistances[5] = {};
    Vector4f splitSpheres[4];
};

class LightShadowCache
{
public:
    LightShadowCache() = default;
    ~LightShadowCache() { Clear(); }
    LightShadowCache(const LightShadowCache&) = delete;
    LightShadowCache& operator=(const LightShadowCache&) = delete;

    /// The light's record, or null.
    const CachedLightShadow* Find(InstanceID light) const;
    /// Keeps the record unless the light has one already (that one stays, the new record's texture goes back
    /// to the temporary pool; false).
    bool Insert(InstanceID light, const CachedLightShadow& record);
    /// Hands every map back to the temporary pool and forgets the records.
    void Clear();
    size_t GetCount() const { return m_Records.size(); }

private:
    struct Entry
    {
        InstanceID light;
        CachedLightShadow record;
    };
    /// The first entry whose light is not below `light`.
    size_t LowerBound(InstanceID light) const;
    /// By light, ascending.
    dynamic_array<Entry> m_Records{kMemShadow};
};
