// HLRTManager: the engine's GI kit update manager, whose systems are AtlasedSystems writing their outputs into
// the atlas textures a source names; CreateHLRTManager fills the kit's properties with a new worker thread group.
// GIKitAllocator serves the kit's memory from the engine's "GI" label.
#pragma once

#include <cstdint>

#include "Platform/GIKit/Memory/GlimmerAllocator.h"
#include "Platform/GIKit/Update/GlimmerUpdateManager.h"

class QuarnGPUTextureAllocator;
class SystemAtlasSource;

class GIKitAllocator : public Glimmer::IAllocator
{
public:
    void* Allocate(size_t size, size_t alignment, const char* file, int line, const char* description) override;
    void Free(void* block, const char* file, int line, const char* description) override;
};
/// Installs the engine's allocator as the kit's (start-up) and removes it (shutdown).
void InstallGIKitAllocator();
void RemoveGIKitAllocator();

class HLRTManager : public Glimmer::MultithreadCpuUpdateManager
{
public:
    HLRTManager(const Glimmer::UpdateManagerProperties& properties, SystemAtlasSource* atlases);
    /// Destroys and frees the manager through the kit's allocator.
    void Release() override;

protected:
    Glimmer::CpuSystem* CreateCpuSystem(const Glimmer::RadiosityCore* core, const Glimmer::InputWorkspace* workspace,
                                        const Glimmer::VisibilityData* visibility) override;

private:
    SystemAtlasSource* m_Atlases;
};

/// A manager over a new group of `threadCount` worker threads (which the kit owns from then on).
HLRTManager* CreateHLRTManager(QuarnGPUTextureAllocator* textureAllocator, int32_t threadCount,
                               SystemAtlasSource* atlases);
