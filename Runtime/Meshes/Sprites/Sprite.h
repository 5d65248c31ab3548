// Sprite: a named asset describing one picture inside a 2D texture and the small mesh that draws it; after
// load it computes its vertices' texture coordinates from the texture's device size, packing rotation and
// UV transform, and answers its bounds, padding and outer and inner UVs.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Meshes/Geometry/Polygon2D.h"
#include "Runtime/Meshes/Sprites/SpriteRenderData.h"
#include "Runtime/Objects/Registry/NamedObject.h"

class Sprite : public NamedObject
{
    QUARN_DECLARE_CLASS(Sprite, NamedObject)

public:
    Sprite(MemoryLabel label, ObjectCreationMode mode);
    ~Sprite() override;

    static void RegisterClassCallbacks();
    void AwakeAfterLoad(int32_t mode) override;
    static const char* GetTypeString() { return kClassName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    QUARN_DECLARE_OBJECT_TRANSFERS

    SpriteRenderData& GetRenderData() { return m_RD; }
    const SpriteRenderData& GetRenderData() const { return m_RD; }
    /// The local box of the sprite quad, mirrored by the flips; z from -0.1 to 0.1.
    AABB GetBounds(const Vector2f& position, bool flipX, bool flipY) const;
    /// (left, bottom, right, top) pixels between the rectangle and the texture rectangle.
    Vector4f GetPadding() const;
    /// The texture rectangle in UVs; (0, 0, 1, 1) without a texture.
    Vector4f GetOuterUVs() const;
    /// The area inside the borders in UVs; (0, 0, 1, 1) without a texture.
    Vector4f GetInnerUVs() const;
    Vector2f GetMinSize() const { return {m_Border.x + m_Border.z, m_Border.y + m_Border.w}; }
    /// The texture rectangle for a script; false (with the message a script raises) for a tightly packed
    /// sprite.
    bool GetTextureRectForScript(Rectf& rect, const char*& error) const;
    /// Fills `paths` with the sprite's outline in local units: the boundary of its mesh for a polygon sprite,
    /// else the pixels of its rectangle whose alpha is above `alphaTolerance`, grown by `extrude` pixels (a
    /// negative value takes the sprite's own) and simplified to keep the share `detail` of the points (0..1;
    /// negative derives it from the area). Without readable pixels the paths stay as they were.
    void GenerateOutline(int alphaTolerance, bool holeDetection, Polygon2D::Paths& paths, int extrude, float detail);
    /// Marks the UVs of every live sprite for recomputation at its next load-time awake.
    static void InvalidateAllUVs();
    /// Fills the textures' reload slot with InvalidateAllUVs; cleared at clean-up.
    static void InitializeClass();
    static void CleanupClass();

    const Rectf& GetRect() const { return m_Rect; }
    const Vector2f& GetOffset() const { return m_Offset; }
    const Vector4f& GetBorder() const { return m_Border; }
    float GetPixelsToUnits() const { return m_PixelsToUnits; }
    uint32_t GetExtrude() const { return m_Extrude; }
    bool IsPolygon() const { return m_IsPolygon; }

    // Authoring (the data tools build sprites with these before writing them).
    void SetRect(const Rectf& rect) { m_Rect = rect; }
    void SetOffset(const Vector2f& offset) { m_Offset = offset; }
    void SetPixelsToUnits(float pixelsToUnits) { m_PixelsToUnits = pixelsToUnits; }
    /// (left, bottom, right, top) pixels of the nine-slice border.
    void SetBorder(const Vector4f& border) { m_Border = border; }
    void SetIsPolygon(bool isPolygon) { m_IsPolygon = isPolygon; }

private:
    Rectf m_Rect{};
    Vector2f m_Offset{};
    Vector4f m_Border{};
    SpriteRenderData m_RD;
    float m_PixelsToUnits = 100.0f;
    uint32_t m_Extrude = 0;
    bool m_IsPolygon = false;
};

/// The channels a sprite supplies for a pass asking for `channels`: position, colour and uv0, plus normal and
/// tangent when asked.
uint32_t GetSpriteChannelMask(uint32_t channels);

template <class TransferFunction> void Sprite::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (!TransferFunction::kIsRemapping)
    {
        transfer.Transfer(m_Rect, "m_Rect");
        transfer.Transfer(m_Offset, "m_Offset");
        transfer.Transfer(m_Border, "m_Border");
        transfer.Transfer(m_PixelsToUnits, "m_PixelsToUnits");
        transfer.Transfer(m_Extrude, "m_Extrude");
        transfer.Transfer(m_IsPolygon, "m_IsPolygon");
        transfer.Align();
    }
    transfer.Transfer(m_RD, "m_RD");
    transfer.Align();
}
