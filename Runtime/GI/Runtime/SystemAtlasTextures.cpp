/*
 * Hands GI systems pointers into shared atlas textures and later uploads the written pixels to the
 * device. MappedSystemAtlases looks up a system's radiosity data and passes the request to
 * SystemAtlasTextureTable, which checks that the system's rectangle fits its atlas, creates the
 * record and textures on demand and raises the record's use count. ApplyChangedTextures uploads
 * what the changed marks name and switches between two device copies, and GetDrawnTextureID
 * reports the copy to draw from. The table raises the use count but does not lower it, and the
 * release methods free a record whose count has come down to 0.
 */
#include "Runtime/GI/Runtime/SystemAtlasTextures.h"

#include <cstring>

#include "Platform/GIKit/Blocks/GlimmerBlocks.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Gfx/Core/Caps/GraphicsCaps.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/GI/Mapping/GISceneMapping.h"
#include "Runtime/GI/Textures/GITextures.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/SharedTextureData.h"
#include "Runtime/Textures/Texture2D.h"

namespace systematlastextures
{
// Kind 3 serves both texture 0 and texture 1; kind 4 serves texture 2.
constexpr int32_t kOutputAtlasKind = 3;
constexpr int32_t kDirectionalityAtlasKind = 4;
constexpr const char* kOutputName = "Quarn GI SystemTex RGBM";
constexpr const char* kDirectionalityName = "Quarn GI SystemTex Directionality";

// Records hold instance IDs rather than pointers, so each use looks the texture up again. A
// texture destroyed elsewhere then comes back as null instead of a dangling pointer.
Texture2D* TextureOf(int32_t id)
{
    return id != 0 ? dynamic_cast<Texture2D*>(Object::IDToPointer(InstanceID(id))) : nullptr;
}

// Zeroes each ID as it goes, so a second call on the same record does nothing. The second device
// copies belong to the record and not to the Texture2D, so deleting the texture object would not
// free them.
void DeleteTextures(SystemAtlasTextures& record)
{
    for (int i = 0; i < SystemAtlasTextures::kTextureCount; ++i)
    {
        if (record.secondIDs[i] != 0 && IsGfxDeviceCreated())
            GetRealGfxDevice().DeleteTexture(record.secondIDs[i]);
        record.secondIDs[i] = 0;
        record.drawsSecond[i] = 0;
    }
    for (int32_t& id : record.textureIDs)
    {
        if (Texture2D* texture = TextureOf(id))
            Object::DeleteObject(texture);
        id = 0;
    }
}

// Undoes the placement new in GetSystemAtlasPixels. The destructor knows nothing of the textures,
// so DeleteTextures must run first or their IDs are lost with the record.
void Free(SystemAtlasTextures* record)
{
    record->~SystemAtlasTextures();
    FreeLabelled(record, kMemGI);
}

/// A rectangle of width x height at (x, y) inside a square of `size`, without overflow.
bool Fits(int32_t x, int32_t y, int32_t width, int32_t height, int32_t size)
{
    // Compares x with size - width because x + width could overflow. With size 1024, width 32 and
    // x 1000, the test is 1000 <= 992 and fails. Checking width <= size first keeps the difference
    // from going negative.
    return x >= 0 && y >= 0 && width > 0 && height > 0 && width <= size && height <= size && x <= size - width &&
           y <= size - height;
}

/// Texels at (x, y) of the texture's top image, made unshared first; null without pixel data.
uint8_t* PixelsAt(Texture2D& texture, int32_t x, int32_t y)
{
    texture.UnshareTextureData();
    SharedTextureData* data = texture.GetTextureData();
    if (data == nullptr || !data->HasData())
        return nullptr;
    // Format 0 is measured as format 5, for the row size and the texel size alike.
    const TextureFormat format = texture.GetTextureFormat() != 0 ? texture.GetTextureFormat() : TextureFormat(5);
    const int rowBytes = GetTextureRowBytes(texture.GetDataWidth(), format);
    // The offsets are widened before multiplying so that a large atlas cannot overflow an int.
    // With 4-byte texels and rows of 2048 bytes, (16, 2) lies 2 * 2048 + 16 * 4 = 4160 bytes in.
    return data->GetImageData(0, 0) + std::ptrdiff_t(y) * rowBytes +
           std::ptrdiff_t(x) * GetTextureFormatBytesPerPixel(format);
}

bool MakeTexture(SystemAtlasTextures& record, int index, int32_t size, int32_t kind, const char* name)
{
    // An existing texture counts as success and keeps its pixels. If the stored ID no longer
    // resolves, a new texture replaces it.
    if (TextureOf(record.textureIDs[index]) != nullptr)
        return true;
    Texture2D* texture = CreateGITexture(size, size, kind, name);
    if (texture == nullptr)
        return false;
    record.textureIDs[index] = int32_t(texture->GetInstanceID());
    // A new texture is marked at once, so the next ApplyChangedTextures uploads it even if no
    // system has written to it yet.
    record.changed[index] = 1;
    return true;
}
} // namespace systematlastextures

// Frees records whatever their use count, unlike ReleaseAll, so no pixel pointer handed out
// earlier may be used afterwards.
SystemAtlasTextureTable::~SystemAtlasTextureTable()
{
    for (auto& [hash, record] : m_Records)
    {
        systematlastextures::DeleteTextures(*record);
        systematlastextures::Free(record);
    }
    for (SystemAtlasTextures* record : m_Kept)
    {
        systematlastextures::DeleteTextures(*record);
        systematlastextures::Free(record);
    }
}

int32_t SystemAtlasTextureTable::GetSystemAtlasRowBytes(const GISceneMapping& mapping, const Hash128& system)
{
    const GISystemAtlasInformation* atlas = mapping.GetSystemAtlasByInputHash(system);
    // Only an atlas a texture of this device can be has rows (a larger size also overflows the row bytes).
    return atlas != nullptr && atlas->atlasSize > 0 && atlas->atlasSize <= GetGraphicsCaps().maxTextureSize
               ? atlas->atlasSize * 4
               : 0;
}

uint8_t* SystemAtlasTextureTable::GetSystemAtlasPixels(const GISceneMapping& mapping,
                                                       const SystemRadiosityData* data, const Hash128& system,
                                                       SystemAtlasTextures*& record, int32_t output, int32_t width,
                                                       int32_t height)
{
    using namespace systematlastextures;
    // Cleared before any check, so each early return below leaves the caller without a record and
    // without a counted use.
    record = nullptr;
    const GISystemInformation* information = mapping.GetSystemByInputHash(system);
    const GISystemAtlasInformation* atlas = information != nullptr ? mapping.GetSystemAtlas(information) : nullptr;
    if (atlas == nullptr)
        return nullptr;
    const int32_t size = atlas->atlasSize;
    if (size <= 0 || size > GetGraphicsCaps().maxTextureSize)
    {
        ErrorString(FormatString("GI system atlas size %d is not a texture size of this device (1 to %d).", size,
                           GetGraphicsCaps().maxTextureSize));
        return nullptr;
    }
    const int32_t x = information->atlasOffsetX, y = information->atlasOffsetY;
    if (!Fits(x, y, width, height, size))
    {
        ErrorString(FormatString("GI system output of %d x %d at (%d, %d) does not fit its atlas of size %d.", width,
                           height, x, y, size));
        return nullptr;
    }
    const Glimmer::RGBXTexture* directions = data != nullptr ? data->albedoTexture : nullptr;
    // The precomputed image is written for output 1 alone, so its size matters only there. It has
    // its own dimensions and needs its own test against the atlas.
    if (output == 1 && directions != nullptr &&
        !Fits(x, y, directions->GetWidth(), directions->GetHeight(), size))
    {
        ErrorString(FormatString("GI system image of %d x %d at (%d, %d) does not fit its atlas of size %d.",
                           directions->GetWidth(), directions->GetHeight(), x, y, size));
        return nullptr;
    }

    // Indexing the map inserts a null entry for an unknown atlas, which is filled right below. All
    // refusals come before this line, so they leave no empty entry behind.
    SystemAtlasTextures*& slot = m_Records[atlas->atlasHash];
    if (slot == nullptr)
    {
        void* memory = AllocateLabelled(sizeof(SystemAtlasTextures), alignof(SystemAtlasTextures), kMemGI, 0,
                                        __FILE__, __LINE__);
        slot = new (memory) SystemAtlasTextures();
        slot->useCount.store(1);
    }
    else
        slot->useCount.fetch_add(1);
    // From here the use is counted and the record handed out, even if creating the texture fails
    // and null is returned.
    record = slot;

    const int t = output == 1 ? 1 : 0;
    // The result can be ignored because the lookup at the end returns null if creation failed.
    MakeTexture(*slot, t, size, kOutputAtlasKind, kOutputName);
    // The image is copied on each request for output 1, not just when texture 2 is created,
    // because every system of the atlas fills its own rectangle.
    if (output == 1 && MakeTexture(*slot, 2, size, kDirectionalityAtlasKind, kDirectionalityName) &&
        directions != nullptr && directions->GetTexels() != nullptr)
    {
        if (Texture2D* texture = TextureOf(slot->textureIDs[2]))
            if (uint8_t* to = PixelsAt(*texture, x, y))
            {
                const size_t rowBytes = size_t(directions->GetWidth()) * 4;
                // The source rows are tightly packed while the target steps by a whole atlas row.
                // For a 32 texel wide image in a 256 atlas, each pass copies 128 bytes and moves
                // 1024 bytes on in the target.
                for (int32_t row = 0; row < directions->GetHeight(); ++row)
                    std::memcpy(to + std::ptrdiff_t(row) * size * 4,
                                directions->GetTexels() + size_t(row) * size_t(directions->GetWidth()), rowBytes);
                slot->changed[2] = 1;
            }
    }
    Texture2D* texture = TextureOf(slot->textureIDs[t]);
    return texture != nullptr ? PixelsAt(*texture, x, y) : nullptr;
}

bool SystemAtlasTextureTable::ApplyChangedTextures()
{
    bool any = false;
    for (auto& [hash, record] : m_Records)
        for (int i = 0; i < SystemAtlasTextures::kTextureCount; ++i)
        {
            if (record->changed[i] == 0)
                continue;
            // Cleared before the lookup, so a mark whose texture is gone is dropped rather than
            // retried on every call. It still makes the result true.
            record->changed[i] = 0;
            any = true;
            Texture2D* texture = systematlastextures::TextureOf(record->textureIDs[i]);
            if (texture == nullptr)
                continue;
            // Uploads alternate. The first goes to the texture's own copy, as it is not uploaded
            // yet; the second finds drawsSecond 0 and writes the second copy; the third finds
            // drawsSecond 1 and writes the own copy again.
            if (record->drawsSecond[i] == 0 && texture->IsUploaded() && IsGfxDeviceCreated())
            {
                // The frame before drew from the texture's own copy: write the second one.
                const bool create = record->secondIDs[i] == 0;
                if (create)
                    record->secondIDs[i] = GetRealGfxDevice().CreateTextureID();
                if (texture->UploadCopyTo(record->secondIDs[i], create))
                {
                    record->drawsSecond[i] = 1;
                    continue;
                }
            }
            // Also reached when the upload to the second copy fails, so the change still goes out
            // through the texture's own copy.
            texture->ApplyChanges(false, false);
            record->drawsSecond[i] = 0;
        }
    return any;
}

void SystemAtlasTextureTable::ReleaseUnused()
{
    for (auto it = m_Records.begin(); it != m_Records.end();)
    {
        if (it->second->useCount.load() > 0)
        {
            ++it;
            continue;
        }
        systematlastextures::DeleteTextures(*it->second);
        systematlastextures::Free(it->second);
        it = m_Records.erase(it);
    }
    for (size_t i = 0; i < m_Kept.size();)
    {
        if (m_Kept[i]->useCount.load() > 0)
        {
            ++i;
            continue;
        }
        systematlastextures::DeleteTextures(*m_Kept[i]);
        systematlastextures::Free(m_Kept[i]);
        // The last element fills the gap and i stays put, so the moved record is examined next.
        // The order of m_Kept carries no meaning.
        m_Kept[i] = m_Kept.back();
        m_Kept.pop_back();
    }
}

void SystemAtlasTextureTable::ReleaseAll()
{
    for (auto& [hash, record] : m_Records)
    {
        if (record->useCount.load() > 0)
        {
            ErrorString("Attempting to release atlas texture that is in use. Cannot release texture.");
            // Once moved here the record is out of reach of Find and ApplyChangedTextures, and a
            // new request for the same atlas hash builds a fresh record.
            m_Kept.push_back(record);
            continue;
        }
        systematlastextures::DeleteTextures(*record);
        systematlastextures::Free(record);
    }
    // Drops just the pointers: each record was either freed or moved to m_Kept above.
    m_Records.clear();
}

const SystemAtlasTextures* SystemAtlasTextureTable::Find(const Hash128& atlasHash) const
{
    const auto it = m_Records.find(atlasHash);
    return it != m_Records.end() ? it->second : nullptr;
}

Texture2D* SystemAtlasTextureTable::GetTexture(const Hash128& atlasHash, int index) const
{
    const SystemAtlasTextures* record = Find(atlasHash);
    return record != nullptr && index >= 0 && index < SystemAtlasTextures::kTextureCount
               ? systematlastextures::TextureOf(record->textureIDs[index])
               : nullptr;
}

TextureID SystemAtlasTextureTable::GetDrawnTextureID(const Hash128& atlasHash, int index) const
{
    const SystemAtlasTextures* record = Find(atlasHash);
    if (record == nullptr || index < 0 || index >= SystemAtlasTextures::kTextureCount)
        return 0;
    // Must follow the flag ApplyChangedTextures sets, since the other copy may hold older pixels
    // or be the target of the next upload.
    if (record->drawsSecond[index] != 0)
        return record->secondIDs[index];
    const Texture2D* texture = systematlastextures::TextureOf(record->textureIDs[index]);
    return texture != nullptr ? texture->GetTextureID() : 0;
}

int32_t MappedSystemAtlases::GetSystemAtlasRowBytes(const Hash128& system)
{
    return m_Mapping != nullptr ? SystemAtlasTextureTable::GetSystemAtlasRowBytes(*m_Mapping, system) : 0;
}

uint8_t* MappedSystemAtlases::GetSystemAtlasPixels(const Hash128& system, SystemAtlasTextures*& record,
                                                   int32_t output, int32_t width, int32_t height)
{
    record = nullptr;
    if (m_Mapping == nullptr)
        return nullptr;
    const GISystemInformation* information = m_Mapping->GetSystemByInputHash(system);
    // Missing data is not an error. The outputs still get their pixels, and only the copy of the
    // precomputed image is skipped.
    const SystemRadiosityData* data =
        information != nullptr && m_Store != nullptr ? m_Store->FindSystemData(information->radiositySystemHash) : nullptr;
    return m_Table.GetSystemAtlasPixels(*m_Mapping, data, system, record, output, width, height);
}
