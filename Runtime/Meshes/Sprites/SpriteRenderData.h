// SpriteRenderData: where a sprite lies in its texture (rectangle, offset, packing bits, UV transform) and its
// small mesh, kept in a copy-on-write SharedSpriteRenderData that renderers hold while they draw it. The UVs
// are computed from the texture's device size after load.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Core/Threads/ThreadSharedObject.h"
#include "Runtime/Objects/Registry/PPtr.h"

class Texture2D;

/// One sprite vertex as stored in memory: position then texture coordinate (20 bytes).
struct SpriteVertex
{
    Vector3f pos{};
    Vector2f uv{};

    static const char* GetTypeString() { return "SpriteVertex"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // Version 2 stores positions only; the UVs are recomputed after load.
        transfer.SetVersion(2);
        transfer.Transfer(pos, "pos");
    }
};
static_assert(sizeof(SpriteVertex) == 20, "sprite vertices are read as 20-byte records");

class SharedSpriteRenderData : public ThreadSharedObject
{
public:
    std::vector<SpriteVertex> vertices;
    std::vector<uint16_t> indices;
};

class SpriteRenderData
{
public:
    SpriteRenderData();
    ~SpriteRenderData();
    SpriteRenderData(const SpriteRenderData&) = delete;
    SpriteRenderData& operator=(const SpriteRenderData&) = delete;

    /// The shared mesh (an empty one is attached when there is none); not an added reference.
    SharedSpriteRenderData* AcquireData();
    /// Makes the shared mesh this sprite's own before a change.
    void UnshareData();
    /// Recomputes the UVs when dirty or forced; keeps the flag when the texture does not resolve or the
    /// texture rectangle has no area.
    void UpdateUVs(bool force, const Vector2f& pivot, const Rectf& rect);
    /// Empties a mesh whose indices are not whole triangles of its vertices (logged once); true when it was
    /// sound.
    bool ValidateGeometry(int32_t contextInstanceID);
    bool IsUVDirty() const { return m_UVDirty; }
    void SetUVDirty() { m_UVDirty = true; }
    /// Packing rotation: bits 2-5 of the settings.
    uint32_t GetPackingRotation() const { return (settingsRaw >> 2) & 15; }
    bool IsPacked() const { return (settingsRaw & 1) != 0; }
    bool IsRectanglePacked() const { return (settingsRaw & 2) != 0; }

    static const char* GetTypeString() { return "SpriteRenderData"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    PPtr<Texture2D> texture;
    PPtr<Texture2D> alphaTexture;
    Rectf textureRect{};
    Vector2f textureRectOffset{};
    uint32_t settingsRaw = 0;
    Vector4f uvTransform{1, 0, 1, 0};

private:
    bool m_UVDirty = true;
    SharedSpriteRenderData* m_Data = nullptr;
};

template <class TransferFunction> void SpriteRenderData::Transfer(TransferFunction& transfer)
{
    UnshareData();
    SharedSpriteRenderData* data = AcquireData();
    transfer.Transfer(texture, "texture");
    transfer.Transfer(alphaTexture, "alphaTexture");
    if constexpr (TransferFunction::kIsRemapping)
        return;
    transfer.Transfer(data->vertices, "vertices");
    transfer.Transfer(data->indices, "indices");
    transfer.Align();
    transfer.Transfer(textureRect, "textureRect");
    transfer.Transfer(textureRectOffset, "textureRectOffset");
    transfer.Transfer(settingsRaw, "settingsRaw");
    transfer.Transfer(uvTransform, "uvTransform");
}
