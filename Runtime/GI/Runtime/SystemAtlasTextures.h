// SystemAtlasTextures: the output textures of one GI system atlas, shared by every system of the atlas, and the
// table of them the GI runtime keeps by atlas hash. Each system's outputs are rectangles of the atlas textures'
// pixel memory, which the kit writes and the table uploads when marked changed. A record lives while any
// system output draws into it: a record released while in use stays (logged) until its use count reaches 0.
// A texture changed again and again is uploaded in turn into its own device copy and a second one, so that an
// upload never waits for the previous frame's draws still reading the copy they were given.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <vector>

#include "Runtime/Core/Math/Hash128.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceTypes.h"
#include "Runtime/GI/Data/RadiosityDataStore.h"

class GISceneMapping;
class Texture2D;

struct SystemAtlasTextures
{
    static constexpr int kTextureCount = 3;
    /// Instance IDs: [0] irradiance, [1] second output, [2] directionality; 0 for none.
    int32_t textureIDs[kTextureCount] = {};
    /// Texture i's pixels changed and must be uploaded.
    uint8_t changed[kTextureCount] = {};
    /// The second device copy of texture i (0 until first needed), and whether draws read it rather than the
    /// texture's own.
    TextureID secondIDs[kTextureCount] = {};
    uint8_t drawsSecond[kTextureCount] = {};
    /// (System, output) pairs drawing into the atlas.
    std::atomic<int32_t> useCount{0};
};

/// Where a system's outputs live; the GI runtime implements it over the scene mapping and its table.
class SystemAtlasSource
{
public:
    virtual ~SystemAtlasSource() = default;
    /// Row pitch of the system's atlas textures; 0 when the system has no atlas.
    virtual int32_t GetSystemAtlasRowBytes(const Hash128& system) = 0;
    /// The first texel of the system's width x height rectangle in the atlas texture of `output`, the record
    /// stored in `record` and counted once more in use; null (and a null record) when the system has no atlas
    /// or its rectangle does not fit.
    virtual uint8_t* GetSystemAtlasPixels(const Hash128& system, SystemAtlasTextures*& record, int32_t output,
                                          int32_t width, int32_t height) = 0;
};

class SystemAtlasTextureTable
{
public:
    SystemAtlasTextureTable() = default;
    SystemAtlasTextureTable(const SystemAtlasTextureTable&) = delete;
    SystemAtlasTextureTable& operator=(const SystemAtlasTextureTable&) = delete;
    /// Frees every record and texture: the systems drawing into them are gone by then.
    ~SystemAtlasTextureTable();

    /// `atlasSize` x 4 of the system's atlas (found by input hash); 0 without one.
    static int32_t GetSystemAtlasRowBytes(const GISceneMapping& mapping, const Hash128& system);
    /// Texture 1 for output 1, texture 0 for the others, made on first use (output 1 also makes texture 2 with
    /// the system's precomputed "rgb" image from `data` at the system's offset). Refuses, logged, an atlas size
    /// that is not positive or exceeds the device's texture size and a rectangle (or "rgb" image) outside it.
    uint8_t* GetSystemAtlasPixels(const GISceneMapping& mapping, const SystemRadiosityData* data,
                                  const Hash128& system, SystemAtlasTextures*& record, int32_t output, int32_t width,
                                  int32_t height);
    /// Uploads every texture marked changed (clearing the marks), each into the device copy draws did not read
    /// last (see GetDrawnTextureID); true when any was marked.
    bool ApplyChangedTextures();
    /// Frees the records no output uses any more, with their textures.
    void ReleaseUnused();
    /// Empties the table: records in use are logged and kept, with their textures, until ReleaseUnused finds
    /// them unused.
    void ReleaseAll();

    const SystemAtlasTextures* Find(const Hash128& atlasHash) const;
    /// Texture `index` of the atlas; null when missing.
    Texture2D* GetTexture(const Hash128& atlasHash, int index) const;
    /// The device texture draws read for texture `index` of the atlas: the copy last uploaded; 0 when missing.
    TextureID GetDrawnTextureID(const Hash128& atlasHash, int index) const;
    size_t GetRecordCount() const { return m_Records.size(); }
    size_t GetKeptRecordCount() const { return m_Kept.size(); }

private:
    std::map<Hash128, SystemAtlasTextures*, Hash128Order> m_Records;
    /// Released while in use.
    std::vector<SystemAtlasTextures*> m_Kept;
};

/// The atlas source over one scene mapping, data store and table.
class MappedSystemAtlases : public SystemAtlasSource
{
public:
    MappedSystemAtlases(const GISceneMapping* mapping, RadiosityDataStore* store, SystemAtlasTextureTable& table)
        : m_Mapping(mapping), m_Store(store), m_Table(table)
    {
    }
    void SetMapping(const GISceneMapping* mapping) { m_Mapping = mapping; }
    int32_t GetSystemAtlasRowBytes(const Hash128& system) override;
    uint8_t* GetSystemAtlasPixels(const Hash128& system, SystemAtlasTextures*& record, int32_t output, int32_t width,
                                  int32_t height) override;

private:
    const GISceneMapping* m_Mapping;
    RadiosityDataStore* m_Store;
    SystemAtlasTextureTable& m_Table;
};
