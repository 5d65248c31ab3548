// TextureIdMap: the process-wide map from texture IDs to the back end's texture records, and the two counters
// that hand out texture IDs and resource IDs.
#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/FlatHashMap.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceTypes.h"

using TextureIdMapType = FlatHashMap<TextureID, void*>;

/// Makes the map (empty key -1, deleted key -2) unless it exists; device creation calls it.
void InitializeTextureIdMap();
/// The map; made on first use when device creation has not made it yet.
TextureIdMapType& GetTextureIdMap();
/// Empties and frees the map.
void DestroyTextureIdMap();

/// The back end's record of `id`, null when the map has none (IDs -1 and -2 never have one).
void* FindTextureRecord(TextureID id);
/// Inserts or replaces the record of `id`; IDs -1 and -2 are refused with a logged error.
bool SetTextureRecord(TextureID id, void* record);
/// Erases the record of `id`; false when it had none.
bool EraseTextureRecord(TextureID id);

/// A new texture ID from the process-wide counter (atomic, any thread); the first is 1.
TextureID NextTextureID();
/// A new resource ID from the second counter (atomic, any thread); the first is 1.
uint32_t NextResourceID();
