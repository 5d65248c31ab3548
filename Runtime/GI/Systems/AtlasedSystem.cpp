/*
 * Connects the GI kit's outputs to rectangles of shared atlas textures. CreateOutputTexture asks
 * the atlas source for the system's pixels, wraps them in an updater and a texture, and remembers
 * the atlas record; Commit later turns the per-output updated flags into changed marks on that
 * record. The record's use count ties the lifetimes together: an output that was made holds one
 * use until the destructor returns it, while a failure after counting gives it back at once.
 */
#include "Runtime/GI/Systems/AtlasedSystem.h"

#include <cstring>

#include "Platform/GIKit/Blocks/GlimmerBlocks.h"
#include "Runtime/Core/Math/Hash128.h"
#include "Runtime/GI/Runtime/SystemAtlasTextures.h"
#include "Runtime/GI/Textures/GITextures.h"
#include "Runtime/Player/Modules/ColorSpace.h"

namespace atlasedsystem
{
// The realtime lightmaps' decode vector assumes the same RGBM range of 5, so changing one alone
// would misscale the lighting.
constexpr int32_t kOutputRange = 5;

Hash128 HashOf(const Glimmer::Guid& guid)
{
    Hash128 hash;
    std::memcpy(hash.bytes, guid.bytes, sizeof(hash.bytes));
    return hash;
}
} // namespace atlasedsystem

AtlasedSystem::AtlasedSystem(const Glimmer::RadiosityCore* core, const Glimmer::InputWorkspace* workspace,
                             const Glimmer::VisibilityData* visibility, SystemAtlasSource* atlases)
    : CpuSystem(core, workspace, visibility), m_Atlases(atlases)
{
}

AtlasedSystem::~AtlasedSystem()
{
    for (int32_t i = 0; i < kOutputCount; ++i)
    {
        // The use is returned before the texture pointer is cleared, because that pointer is what
        // tells a counted output from one never made.
        if (m_AtlasTextures != nullptr && m_OutputTextures[i] != nullptr)
            m_AtlasTextures->useCount.fetch_sub(1);
        m_OutputUpdated[i] = false;
        if (m_OutputTextures[i] != nullptr)
            m_OutputTextures[i]->Release();
        m_OutputTextures[i] = nullptr;
    }
}

Glimmer::IGpuTexture* AtlasedSystem::CreateOutputTexture(int32_t index)
{
    const Glimmer::RadiosityCore* core = GetRadiosityCore();
    if (m_Atlases == nullptr || core == nullptr || index < 0 || index >= kOutputCount)
        return nullptr;
    const Hash128 guid = atlasedsystem::HashOf(GetGuid());
    const int32_t rowBytes = m_Atlases->GetSystemAtlasRowBytes(guid);
    SystemAtlasTextures* record = nullptr;
    uint8_t* pixels = m_Atlases->GetSystemAtlasPixels(guid, record, index, core->width, core->height);
    if (record != nullptr)
        m_AtlasTextures = record;
    if (pixels == nullptr)
    {
        if (record != nullptr)
            record->useCount.fetch_sub(1); // counted for an output that is not made
        return nullptr;
    }
    const int32_t colorSpace = GetCachedActiveColorSpace();
    QuarnGPUTextureUpdater* updater =
        CreateQuarnGPUTextureUpdater(Glimmer::kOutputRGBM8, rowBytes, pixels, core->width, core->height,
                                     colorSpace < 0 ? 0 : colorSpace, atlasedsystem::kOutputRange, index);
    QuarnGPUTexture* texture = CreateQuarnGPUTexture(updater);
    if (texture == nullptr)
    {
        if (updater != nullptr)
            updater->Release();
        if (record != nullptr)
            record->useCount.fetch_sub(1);
        return nullptr;
    }
    m_OutputTextures[index] = texture;
    return texture;
}

void AtlasedSystem::Commit()
{
    for (int32_t i = 0; i < kOutputCount; ++i)
    {
        if (!m_OutputUpdated[i])
            continue;
        m_OutputUpdated[i] = false;
        // Outputs 0 and 2 updated together leave a single mark on texture 0. Texture 2 is not
        // marked here.
        if (m_AtlasTextures != nullptr)
            m_AtlasTextures->changed[i == 1 ? 1 : 0] = 1;
    }
}
