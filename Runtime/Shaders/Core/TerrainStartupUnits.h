// The start-up registrations of the terrain, grass and tree units: interned property names and three
// runtime statics, made by static initialisers at program load although no terrain code runs.
#pragma once

#include <cstdint>

class PoolAllocator;

/// One slot of the terrain vertex-buffer table: a 64-bit word and a buffer (label "VertexData").
struct TerrainVertexSlot
{
    uint64_t word;
    void* buffer;
};

inline constexpr int32_t kTerrainVertexSlotCount = 16;

/// Does nothing; referencing it keeps this unit (and so its static initialisers) in every program that
/// creates the property-name registry.
void KeepTerrainStartupUnitsLinked();

/// The "QuadTreeNodeRenderer" pool; null before the runtime statics are created and after destruction.
PoolAllocator* GetQuadTreeNodeRendererPool();
/// Slot `index` of the vertex-buffer table; null outside its lifetime or for an index out of range.
TerrainVertexSlot* GetTerrainVertexSlot(int32_t index);
