/*
 * Joins the engine to the GI kit: kit allocations go to the engine's labelled memory, and the
 * update manager makes systems that know the atlas source. The manager and its systems are made
 * with the kit's New, so the kit's allocator has to be installed before CreateHLRTManager and
 * still be there when Release frees the manager.
 */
#include "Runtime/GI/Workers/HLRTManager.h"

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/GI/Systems/AtlasedSystem.h"
#include "Runtime/GI/Textures/GITextures.h"
#include "Runtime/GI/Workers/GIWorkerThreads.h"

namespace hlrtmanager
{
// A static object, since the kit is handed its address.
GIKitAllocator gAllocator;
} // namespace hlrtmanager

void* GIKitAllocator::Allocate(size_t size, size_t alignment, const char* file, int line, const char* /*description*/)
{
    // A request for 0 bytes asks for 1 instead.
    return AllocateLabelled(size == 0 ? 1 : size, alignment, kMemGI, 0, file, line);
}

void GIKitAllocator::Free(void* block, const char* /*file*/, int /*line*/, const char* /*description*/)
{
    // The label must match the one used in Allocate.
    FreeLabelled(block, kMemGI);
}

void InstallGIKitAllocator()
{
    Glimmer::SetAllocator(&hlrtmanager::gAllocator);
}

void RemoveGIKitAllocator()
{
    Glimmer::SetAllocator(nullptr);
}

HLRTManager::HLRTManager(const Glimmer::UpdateManagerProperties& properties, SystemAtlasSource* atlases)
    : MultithreadCpuUpdateManager(properties, nullptr), m_Atlases(atlases)
{
}

void HLRTManager::Release()
{
    Shutdown(); // before anything of this class goes
    // The destructor is called by hand because the memory came from the kit's New, not from
    // operator new; Free then returns the block.
    this->~HLRTManager();
    Glimmer::Free(this, "HLRTManager this");
}

Glimmer::CpuSystem* HLRTManager::CreateCpuSystem(const Glimmer::RadiosityCore* core,
                                                 const Glimmer::InputWorkspace* workspace,
                                                 const Glimmer::VisibilityData* visibility)
{
    // The pointer is passed on to each system, so the source must remain valid while systems use
    // it.
    return Glimmer::New<AtlasedSystem>("AtlasedSystem", core, workspace, visibility, m_Atlases);
}

HLRTManager* CreateHLRTManager(QuarnGPUTextureAllocator* textureAllocator, int32_t threadCount,
                               SystemAtlasSource* atlases)
{
    Glimmer::UpdateManagerProperties properties;
    properties.textureAllocator = textureAllocator;
    properties.m_IrradianceOutputFormat = 6;
    properties.m_CubemapOutputFormat = 6;
    properties.m_OutputFormatByteOrder = 1;
    properties.m_SolveType = 1;
    properties.cubemapFormat = 4;
    properties.cubemapCompanion = 0;
    properties.m_ThreadGroup = HLRTThreadGroup::Create(threadCount);
    // All 64 bits are set, so the mask leaves out no processor it can name.
    properties.m_WorkerThreadAffinity = ~uint64_t(0);
    return Glimmer::New<HLRTManager>("HLRTManager (properties)", properties, atlases);
}
