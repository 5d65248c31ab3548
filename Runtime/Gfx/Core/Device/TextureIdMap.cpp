/*
 * Keeps one heap-allocated hash map from texture IDs to untyped record pointers, and draws new IDs
 * from two atomic counters. Inserting creates the map when needed, while finding and erasing on a
 * missing map just report that there is no record. The counters may be used from several threads,
 * but the map has no lock here, so its callers must serialise access. Destroying the map does not
 * destroy the records it points to.
 */
#include "Runtime/Gfx/Core/Device/TextureIdMap.h"

#include <atomic>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"

namespace
{
// The map marks its unused and erased slots with these two keys, so neither can be stored as a
// real ID.
constexpr TextureID kEmptyKey = -1;
constexpr TextureID kDeletedKey = -2;

TextureIdMapType* s_Map = nullptr;
std::atomic<int32_t> s_TextureIDCounter{0};
std::atomic<uint32_t> s_ResourceIDCounter{0};

bool IsReservedKey(TextureID id)
{
    return id == kEmptyKey || id == kDeletedKey;
}
} // namespace

void InitializeTextureIdMap()
{
    if (s_Map != nullptr)
        return;
    s_Map = QUARN_NEW(TextureIdMapType, kMemRenderer)();
    s_Map->set_empty_key(kEmptyKey);
    s_Map->set_deleted_key(kDeletedKey);
}

TextureIdMapType& GetTextureIdMap()
{
    InitializeTextureIdMap();
    return *s_Map;
}

void DestroyTextureIdMap()
{
    QuarnDelete(s_Map, kMemRenderer);
    // The null lets a later InitializeTextureIdMap build a new map, and makes find and erase
    // return early until then.
    s_Map = nullptr;
}

void* FindTextureRecord(TextureID id)
{
    if (IsReservedKey(id) || s_Map == nullptr)
        return nullptr;
    auto found = s_Map->find(id);
    return found != s_Map->end() ? found->second : nullptr;
}

bool SetTextureRecord(TextureID id, void* record)
{
    if (IsReservedKey(id))
    {
        ErrorString(FormatString("Texture ID %d cannot have a texture record.", id));
        return false;
    }
    GetTextureIdMap()[id] = record;
    return true;
}

bool EraseTextureRecord(TextureID id)
{
    if (IsReservedKey(id) || s_Map == nullptr)
        return false;
    return s_Map->erase(id) != 0;
}

TextureID NextTextureID()
{
    // fetch_add returns the value before the addition, hence the + 1: a counter at 0 yields ID 1.
    return s_TextureIDCounter.fetch_add(1, std::memory_order_seq_cst) + 1;
}

uint32_t NextResourceID()
{
    return s_ResourceIDCounter.fetch_add(1, std::memory_order_seq_cst) + 1;
}
