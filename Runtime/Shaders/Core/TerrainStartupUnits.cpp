// Static initialisers of the terrain, grass and tree units, in the units' order: each interns its
// shader property names and the renderer units register their runtime statics.
#include "Runtime/Shaders/Core/TerrainStartupUnits.h"

#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Allocator/PoolAllocator.h"
#include "Runtime/Core/Statics/RuntimeStatic.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"

namespace
{
/// Interns a unit's names in order at program load (queued until the registry exists).
template <size_t N> struct UnitPropertyNames
{
    FastPropertyName names[N];

    explicit UnitPropertyNames(const char* const (&texts)[N])
    {
        for (size_t i = 0; i < N; ++i)
        {
            names[i].index = -1;
            names[i].Init(texts[i]);
        }
    }
};

const char* const kTerrainUnitNames[] = {"_MainTex"};
UnitPropertyNames gTerrainUnit(kTerrainUnitNames);

const char* const kDetailUnitNames[] = {"_Cutoff",          "_MainTex",    "_maxDistanceSqr", "_CameraPosition",
                                        "_WaveAndDistance", "_WavingTint", "_CameraRight",    "_CameraUp"};
UnitPropertyNames gDetailUnit(kDetailUnitNames);

/// The quad-tree node renderer's node pool: 264-byte blocks under "Terrain".
struct QuadTreeNodeRendererPool : PoolAllocator
{
    QuadTreeNodeRendererPool() : PoolAllocator(false, "QuadTreeNodeRenderer", 264, 7200, kMemTerrain, 16) {}
};
RuntimeStatic<QuadTreeNodeRendererPool> gQuadTreeNodeRendererPool(kMemPoolAlloc, "Terrain", "QuadTreeNodeRenderer");

const char* const kSplatUnitNames[] = {
    "_Control",   "_SpecColor",   "_Shininess",   "_Smoothness",  "_SpecularTex", "_MetallicTex", "_Splat0",
    "_Splat1",    "_Splat2",      "_Splat3",      "_Normal0",     "_Normal1",     "_Normal2",     "_Normal3",
    "_Specular0", "_Specular1",   "_Specular2",   "_Specular3",   "_Metallic0",   "_Metallic1",   "_Metallic2",
    "_Metallic3", "_Smoothness0", "_Smoothness1", "_Smoothness2", "_Smoothness3", "_MainTex"};
UnitPropertyNames gSplatUnit(kSplatUnitNames);

// The vertex-buffer slot table: 16 slots, each allocated under "Default" and zeroed at creation; at
// shutdown a slot's buffer goes back under "VertexData", then the slot under "Default".
TerrainVertexSlot* gVertexSlots[kTerrainVertexSlotCount] = {};

void CreateVertexSlots(void*)
{
    for (TerrainVertexSlot*& slot : gVertexSlots)
    {
        if (slot != nullptr)
            continue;
        void* memory = AllocateLabelled(sizeof(TerrainVertexSlot), 16, kMemDefault, kAllocateOptionNone, "", __LINE__);
        if (memory == nullptr)
            continue;
        std::memset(memory, 0, sizeof(TerrainVertexSlot));
        slot = static_cast<TerrainVertexSlot*>(memory);
    }
}

void DestroyVertexSlots(void*)
{
    for (TerrainVertexSlot*& slot : gVertexSlots)
    {
        if (slot == nullptr)
            continue;
        if (slot->buffer != nullptr)
            FreeLabelled(slot->buffer, kMemVertexData);
        FreeLabelled(slot, kMemDefault);
        slot = nullptr;
    }
}

[[maybe_unused]] const bool gVertexSlotsRegistered = []
{
    RegisterRuntimeStatic(&CreateVertexSlots, &DestroyVertexSlots, 0, nullptr);
    return true;
}();

const char* const kTreeWindUnitNames[] = {"_Wind", "_WindQuality", "_WindEnabled"};
UnitPropertyNames gTreeWindUnit(kTreeWindUnitNames);
const char* const kTreeWindQualityUnitNames[] = {"_WindQuality"};
UnitPropertyNames gTreeWindQualityUnit(kTreeWindQualityUnitNames);

const char* const kTreeLightingUnitNames[] = {
    "_TerrainTreeLightDirections0", "_TerrainTreeLightDirections1", "_TerrainTreeLightDirections2",
    "_TerrainTreeLightDirections3", "_TerrainTreeLightColors0",     "_TerrainTreeLightColors1",
    "_TerrainTreeLightColors2",     "_TerrainTreeLightColors3",     "_TreeBillboardCameraRight",
    "_TreeBillboardCameraUp",       "_TreeBillboardCameraFront",    "_TreeBillboardCameraPos",
    "_TreeBillboardDistances"};
UnitPropertyNames gTreeLightingUnit(kTreeLightingUnitNames);
} // namespace

void KeepTerrainStartupUnitsLinked() {}

PoolAllocator* GetQuadTreeNodeRendererPool()
{
    return gQuadTreeNodeRendererPool.Get();
}

TerrainVertexSlot* GetTerrainVertexSlot(int32_t index)
{
    if (index < 0 || index >= kTerrainVertexSlotCount)
        return nullptr;
    return gVertexSlots[index];
}
