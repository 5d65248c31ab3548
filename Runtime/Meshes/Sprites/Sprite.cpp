/*
 * Turns a sprite's pixel rectangle, pivot offset and borders into the bounds and texture
 * coordinates that drawing needs. Loading checks the mesh first and then computes its UVs through
 * the render data, while the bounds, padding and UV queries work from the stored rectangles on
 * each call and cache nothing. InitializeClass hooks the sprites into texture reloading: the hook
 * marks UVs dirty, and the next AwakeAfterLoad of a sprite recomputes them.
 */
#include "Runtime/Meshes/Sprites/Sprite.h"

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Registry/NamedObjectTransfer.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/Texture2D.h"

Sprite::Sprite(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode)
{
}

Sprite::~Sprite() = default;

void Sprite::RegisterClassCallbacks()
{
    AddClassRegistrationCallback(kClassID, &RegisterClassInfo<Sprite>, &Sprite::InitializeClass, nullptr,
                                 &Sprite::CleanupClass);
}

void Sprite::InitializeClass()
{
    // Reloaded textures may be cut to other sizes: the sprites' texture coordinates are recomputed.
    GetTextureReloadHooks().invalidateSpriteUVs = &Sprite::InvalidateAllUVs;
}

void Sprite::CleanupClass()
{
    GetTextureReloadHooks().invalidateSpriteUVs = nullptr;
}

void Sprite::AwakeAfterLoad(int32_t mode)
{
    Super::AwakeAfterLoad(mode);
    // Runs before the UVs are computed, so UpdateUVs walks a mesh that has been checked or
    // emptied.
    m_RD.ValidateGeometry(GetInstanceID());
    const Rectf& tr = m_RD.textureRect;
    if (!(tr.width != 0.0f && tr.height != 0.0f))
    {
        // The pivot divides by the texture rectangle's size: without one the UVs stay as they are.
        if (!m_RD.AcquireData()->vertices.empty())
            ErrorStringObject("Sprite texture rectangle has no area; its texture coordinates are not computed.",
                              GetInstanceID());
        return;
    }
    // This comes to 0.5 plus the offset's share of the texture rectangle: a width of 64 and an
    // offset of 16 give 0.75.
    const Vector2f pivot{((tr.x + tr.width * 0.5f + m_Offset.x) - tr.x) / tr.width,
                         ((tr.y + tr.height * 0.5f + m_Offset.y) - tr.y) / tr.height};
    m_RD.UpdateUVs(false, pivot, m_Rect);
}

AABB Sprite::GetBounds(const Vector2f& position, bool flipX, bool flipY) const
{
    const float ppu = m_PixelsToUnits;
    const float w = m_Rect.width / ppu, h = m_Rect.height / ppu;
    const float ox = m_Offset.x / ppu, oy = m_Offset.y / ppu;
    float minX = -0.5f * w - ox + position.x, maxX = 0.5f * w - ox + position.x;
    float minY = -0.5f * h - oy + position.y, maxY = 0.5f * h - oy + position.y;
    // The position is already added, so a flip mirrors it about zero too. The ends swap to keep
    // min below max: -1.5 to 0.5 becomes -0.5 to 1.5.
    if (flipX)
    {
        const float a = -maxX, b = -minX;
        minX = a;
        maxX = b;
    }
    if (flipY)
    {
        const float a = -maxY, b = -minY;
        minY = a;
        maxY = b;
    }
    return AABB{{(minX + maxX) / 2, (minY + maxY) / 2, 0}, {(maxX - minX) / 2, (maxY - minY) / 2, 0.1f}};
}

Vector4f Sprite::GetPadding() const
{
    const Rectf& tr = m_RD.textureRect;
    const Vector2f& to = m_RD.textureRectOffset;
    // A 100-pixel rectangle whose 80-pixel texture rectangle starts at 5 has 5 pixels on the left
    // and 15 on the right.
    return {to.x, to.y, m_Rect.width - (tr.width + to.x), m_Rect.height - (tr.height + to.y)};
}

Vector4f Sprite::GetOuterUVs() const
{
    Texture2D* tex = m_RD.texture;
    if (tex == nullptr || tex->GetGLWidth() <= 0 || tex->GetGLHeight() <= 0)
        return {0, 0, 1, 1};
    const float iw = 1.0f / float(tex->GetGLWidth()), ih = 1.0f / float(tex->GetGLHeight());
    const Rectf& tr = m_RD.textureRect;
    return {iw * tr.x, ih * tr.y, iw * (tr.x + tr.width), ih * (tr.y + tr.height)};
}

Vector4f Sprite::GetInnerUVs() const
{
    Texture2D* tex = m_RD.texture;
    if (tex == nullptr || tex->GetGLWidth() <= 0 || tex->GetGLHeight() <= 0)
        return {0, 0, 1, 1};
    const float W = float(tex->GetGLWidth()), H = float(tex->GetGLHeight());
    const Rectf& tr = m_RD.textureRect;
    const Vector2f& to = m_RD.textureRectOffset;
    const Vector4f& b = m_Border;
    const Rectf& R = m_Rect;
    // Borders count from the full rectangle, so the padding already missing from the texture
    // rectangle is deducted: with tr.x 10, a left border of 12 and an offset of 5, the left edge
    // lies at pixel 17.
    return {(tr.x + b.x - to.x) / W, (tr.y + b.y - to.y) / H,
            (tr.x + tr.width - (b.z - (R.width - (to.x + tr.width)))) / W,
            (tr.y + tr.height - (b.w - (R.height - (to.y + tr.height)))) / H};
}

bool Sprite::GetTextureRectForScript(Rectf& rect, const char*& error) const
{
    // Unpacked sprites pass too; on failure rect keeps its former value.
    if (m_RD.IsPacked() && !m_RD.IsRectanglePacked())
    {
        error = "Sprite is not rectangle-packed. TextureRect is invalid.";
        return false;
    }
    error = nullptr;
    rect = m_RD.textureRect;
    return true;
}

void Sprite::InvalidateAllUVs()
{
    dynamic_array<Object*> sprites(kMemTempAlloc);
    Object::FindObjectsOfClass(kClassID, sprites, false);
    for (Object* object : sprites)
        static_cast<Sprite*>(object)->m_RD.SetUVDirty();
}

uint32_t GetSpriteChannelMask(uint32_t channels)
{
    // Bits outside 0x82 are dropped from the request: 0x10 gives 0x0D and 0xFF gives 0x8F.
    return 0x0Du | (channels & 0x82u);
}

QUARN_DEFINE_OBJECT_TRANSFERS(Sprite)
