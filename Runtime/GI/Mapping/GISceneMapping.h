// GISceneMapping: the table inside a scene's LightmapSettings that ties renderers to realtime GI systems, the
// systems to their data files and atlases, and terrains to their chunk systems; it absorbs additively loaded
// scenes and cuts them out again on unload.
#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Hash128.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Objects/Registry/PPtr.h"

class Object;
class BaseRenderer;

/// {scene handle, first index, count} over a per-scene list.
struct SceneRange
{
    int32_t sceneHandle = 0;
    int32_t firstIndex = 0;
    int32_t count = 0;
};

/// One renderer's part in one system.
struct GIRendererInformation
{
    static const char* GetTypeString() { return "GIRendererInformation"; }
    PPtr<Object> renderer;
    /// Scale (x, y) and offset (z, w) of the renderer's realtime lightmap UVs inside its system's output.
    Vector4f dynamicLightmapSTInSystem{1, 1, 0, 0};
    int32_t systemId = -1;
    Hash128 instanceHash;
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct GISystemInformation
{
    static const char* GetTypeString() { return "GISystemInformation"; }
    uint32_t rendererIndex = 0;
    uint32_t rendererSize = 0;
    int32_t atlasIndex = 0;
    int32_t atlasOffsetX = 0;
    int32_t atlasOffsetY = 0;
    Hash128 inputSystemHash;
    Hash128 radiositySystemHash;
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct GISystemAtlasInformation
{
    static const char* GetTypeString() { return "GISystemAtlasInformation"; }
    int32_t atlasSize = 0;
    Hash128 atlasHash;
    int32_t firstSystemId = 0;
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct GITerrainChunksInformation
{
    static const char* GetTypeString() { return "GITerrainChunksInformation"; }
    int32_t firstSystemId = 0;
    int32_t numChunksInX = 0;
    int32_t numChunksInY = 0;
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

class GISceneMapping
{
public:
    static const char* GetTypeString() { return "GISceneMapping"; }

    /// The five stored arrays; every reader then checks the cross-indices (an inconsistent mapping is logged and
    /// emptied) and rebuilds the renderer lookup.
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    /// The renderer's entry (its lowest-indexed one when listed several times); null when absent.
    const GIRendererInformation* GetRendererInformation(int32_t rendererInstanceID) const;
    /// The input hash of the renderer's system; all zero when the renderer is not mapped.
    Hash128 GetInputSystemHash(int32_t rendererInstanceID) const;
    void GetRadiositySystemHashes(dynamic_array<Hash128>& hashes) const;
    const GIRendererInformation* GetFirstRendererOfSystem(int32_t systemIndex) const;
    uint32_t GetSystemRendererCount(int32_t systemIndex) const;
    int32_t GetSystemIndexByInputHash(const Hash128& hash) const;
    const GISystemInformation* GetSystemByInputHash(const Hash128& hash) const;
    const GISystemAtlasInformation* GetSystemAtlas(const GISystemInformation* system) const;
    const GISystemAtlasInformation* GetSystemAtlasByInputHash(const Hash128& hash) const;
    bool GetTerrainChunks(int32_t rendererInstanceID, int32_t& firstSystem, int32_t& nx, int32_t& ny) const;
    bool GetTerrainChunkCounts(const Hash128& inputHash, int32_t& nx, int32_t& ny) const;
    /// (1/nx, 1/ny, column/nx, row/ny) of the chunk system with `inputHash` in a grid of the renderer's.
    bool GetTerrainChunkScaleOffset(int32_t rendererInstanceID, Vector4f& scaleOffset, const Hash128& inputHash) const;

    void SetSingleSceneRange(int32_t sceneHandle);
    /// Appends another scene's renderers, systems, atlases and terrain grids, renumbered, as one range.
    void AppendScene(int32_t sceneHandle, const GISceneMapping& other);
    int32_t FindSceneRange(int32_t sceneHandle) const;
    /// Cuts range `index` out; 0xFFFFFFFF when it was the last range, else (end of the removed atlas block) in the
    /// low half and minus the removed atlas count in the high half.
    uint64_t RemoveSceneRange(int32_t index);
    void RebuildRendererLookup();

    /// True when every cross-index lies inside the arrays (the ranges included).
    bool IsConsistent() const;
    /// Empties every array.
    void Clear();

    dynamic_array<GIRendererInformation>& GetRenderers() { return m_Renderers; }
    dynamic_array<GISystemInformation>& GetSystems() { return m_Systems; }
    dynamic_array<Hash128>& GetProbesets() { return m_Probesets; }
    dynamic_array<GISystemAtlasInformation>& GetSystemAtlases() { return m_SystemAtlases; }
    dynamic_array<GITerrainChunksInformation>& GetTerrainChunksList() { return m_TerrainChunks; }
    const dynamic_array<GIRendererInformation>& GetRenderers() const { return m_Renderers; }
    const dynamic_array<GISystemInformation>& GetSystems() const { return m_Systems; }
    const dynamic_array<Hash128>& GetProbesets() const { return m_Probesets; }
    const dynamic_array<GISystemAtlasInformation>& GetSystemAtlases() const { return m_SystemAtlases; }
    const dynamic_array<GITerrainChunksInformation>& GetTerrainChunksList() const { return m_TerrainChunks; }
    const dynamic_array<SceneRange>& GetSystemSceneRanges() const { return m_SystemSceneRanges; }

private:
    struct LookupEntry
    {
        int32_t instanceID;
        int32_t index;
    };
    /// After a read: empties an inconsistent mapping (logged), then rebuilds the lookup.
    void ValidateAfterRead();

    dynamic_array<GIRendererInformation> m_Renderers;
    dynamic_array<GISystemInformation> m_Systems;
    dynamic_array<Hash128> m_Probesets;
    dynamic_array<SceneRange> m_SystemSceneRanges;
    dynamic_array<GISystemAtlasInformation> m_SystemAtlases;
    dynamic_array<GITerrainChunksInformation> m_TerrainChunks;
    dynamic_array<LookupEntry> m_RendererLookup;
};

/// A renderer's realtime lightmap scale-offset: its entry's, with the renderer's own undone when it draws from
/// a static-batch mesh.
Vector4f GetDynamicLightmapST(const BaseRenderer* renderer, const GIRendererInformation& information);

template <class TransferFunction> void GIRendererInformation::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(renderer, "renderer");
    transfer.Transfer(dynamicLightmapSTInSystem, "dynamicLightmapSTInSystem", 0x200000);
    if constexpr (!TransferFunction::kIsRemapping)
    {
        transfer.Transfer(systemId, "systemId");
        transfer.Transfer(instanceHash, "instanceHash");
    }
}

template <class TransferFunction> void GISystemInformation::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(rendererIndex, "rendererIndex");
    transfer.Transfer(rendererSize, "rendererSize");
    transfer.Transfer(atlasIndex, "atlasIndex");
    transfer.Transfer(atlasOffsetX, "atlasOffsetX");
    transfer.Transfer(atlasOffsetY, "atlasOffsetY");
    transfer.Transfer(inputSystemHash, "inputSystemHash");
    transfer.Transfer(radiositySystemHash, "radiositySystemHash");
}

template <class TransferFunction> void GISystemAtlasInformation::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(atlasSize, "atlasSize");
    transfer.Transfer(atlasHash, "atlasHash");
    transfer.Transfer(firstSystemId, "firstSystemId");
}

template <class TransferFunction> void GITerrainChunksInformation::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(firstSystemId, "firstSystemId");
    transfer.Transfer(numChunksInX, "numChunksInX");
    transfer.Transfer(numChunksInY, "numChunksInY");
}

template <class TransferFunction> void GISceneMapping::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Renderers, "m_Renderers");
    if constexpr (!TransferFunction::kIsRemapping)
    {
        transfer.Transfer(m_Systems, "m_Systems");
        transfer.Transfer(m_Probesets, "m_Probesets");
        transfer.Transfer(m_SystemAtlases, "m_SystemAtlases");
        transfer.Transfer(m_TerrainChunks, "m_TerrainChunks");
    }
    if constexpr (TransferFunction::kIsReading)
        ValidateAfterRead();
}
