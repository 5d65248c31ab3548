// AtlasedSystem: the engine's GI kit system, whose outputs the kit writes straight into the system's rectangle
// of the shared atlas textures the GI runtime owns, and which marks those textures changed after each solve.
#pragma once

#include <cstdint>

#include "Platform/GIKit/Update/GlimmerUpdateManager.h"

class SystemAtlasSource;
struct SystemAtlasTextures;

class AtlasedSystem : public Glimmer::CpuSystem
{
public:
    AtlasedSystem(const Glimmer::RadiosityCore* core, const Glimmer::InputWorkspace* workspace,
                  const Glimmer::VisibilityData* visibility, SystemAtlasSource* atlases);
    /// Each output with a texture gives up its use of the atlas record and its texture.
    ~AtlasedSystem() override;

    /// An updater over the system's rectangle of the atlas texture of `index`; null when the system has no
    /// atlas (or its rectangle is refused).
    Glimmer::IGpuTexture* CreateOutputTexture(int32_t index) override;
    /// Marks the atlas texture of every updated output changed (texture 1 for output 1, 0 for the others).
    void Commit() override;

    SystemAtlasTextures* GetAtlasTextures() const { return m_AtlasTextures; }

private:
    SystemAtlasSource* m_Atlases;
    SystemAtlasTextures* m_AtlasTextures = nullptr;
};
