/*
 * Paints two small pictures in code, a rounded banner and a badge, hands them to the level's
 * sprites as assets and shows each through a GUITexture on its own object. The camera gets the
 * GUILayer component whether or not there are sprites to hold the pictures.
 */
#include "Tools/DataBuilder/Levels/LevelSelectBanner.h"

#include <cstring>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/LegacyGUI/Layer/GUILayer.h"
#include "Runtime/LegacyGUI/Texture/GUITexture.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tools/DataBuilder/Levels/LevelBuilder.h"
#include "Tools/DataBuilder/Levels/LevelSprites.h"

namespace
{
/// A square RGBA32 texture named `name` whose texel (x, y) (rows bottom first) `paint` fills; null when it
/// cannot be made.
template <class Paint> Texture2D* MakePicture(const char* name, int size, Paint paint)
{
    auto* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (texture == nullptr)
        return nullptr;
    texture->Reset();
    // The painting loop writes size x size x 4 bytes without further checks, so the buffer must
    // hold at least that many: 4096 for a size of 32.
    if (!texture->Reinitialize(size, size, kTexFormatRGBA32, 0, 1, 1, 0) || texture->GetTextureData() == nullptr ||
        texture->GetTextureData()->GetDataSize() < size_t(size) * size_t(size) * 4)
    {
        Object::DeleteObject(texture);
        return nullptr;
    }
    texture->SetName(name);
    uint8_t* pixels = texture->GetTextureData()->GetData();
    // `paint` must return a pointer to at least four bytes that outlive the call, which is why the
    // clear texel below is static.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            std::memcpy(pixels + (size_t(y) * size_t(size) + size_t(x)) * 4, paint(x, y), 4);
    return texture;
}

/// Whether the texel lies outside the banner's rounded corners: beyond the radius from a corner's centre.
bool OutsideRoundedCorner(int x, int y)
{
    constexpr int kSize = kBannerTextureSize, kRadius = kBannerCornerRadius;
    // Clamps the texel to the nearest corner centre, leaving a coordinate between the corners as
    // it is. For size 64 and radius 8, texel (0, 0) gets centre (8, 8) and offsets of -7.5, and
    // 112.5 > 64 puts it outside; texel (3, 3) gives 40.5 and stays inside.
    const int cx = x < kRadius ? kRadius : x >= kSize - kRadius ? kSize - kRadius : x;
    const int cy = y < kRadius ? kRadius : y >= kSize - kRadius ? kSize - kRadius : y;
    // The texel's centre against the corner circle's.
    const float dx = float(x) + 0.5f - float(cx), dy = float(y) + 0.5f - float(cy);
    return (cx != x || cy != y) && dx * dx + dy * dy > float(kRadius * kRadius);
}

Texture2D* MakeBannerPicture()
{
    static constexpr uint8_t kClear[4] = {0, 0, 0, 0};
    return MakePicture("Level Select Banner", kBannerTextureSize, [](int x, int y) -> const uint8_t* {
        // The corner test comes before the band test, or the band would fill the corners that
        // should stay clear.
        if (OutsideRoundedCorner(x, y))
            return kClear;
        const int edge = kBannerTextureSize - kBannerBorder;
        const bool band = x < kBannerBorder || y < kBannerBorder || x >= edge || y >= edge;
        return band ? kBannerBand : kBannerFill;
    });
}

Texture2D* MakeBadgePicture()
{
    return MakePicture("Level Select Badge", kBadgeTextureSize, [](int x, int y) -> const uint8_t* {
        // The middle covers texels 8 to 23 on both axes. These bounds do not follow
        // kBadgeTextureSize and are centred only for a size of 32.
        const bool middle = x >= 8 && x < 24 && y >= 8 && y < 24;
        return middle ? kBadgeMiddle : kBadgeRing;
    });
}

/// A GUI element at the screen fractions (0.5, 0.875), z `z`, of no scale: its pixel inset alone sizes it.
void AddElement(LevelBuilder& level, const char* name, float z, Texture2D* texture, const Rectf& inset, int border)
{
    Object* element = level.MakeObject(name, 0.5f, 0.875f, nullptr, 0, z);
    level.Scale(element, 0.0f, 0.0f);
    auto* gui = static_cast<GUITexture*>(level.AddComponent(element, GUITexture::kClassID));
    if (gui == nullptr)
        return;
    gui->SetColor(ColorRGBA{1.0f, 1.0f, 1.0f, 1.0f});
    gui->SetPixelInset(inset);
    gui->SetBorders(border, border, border, border);
    gui->SetTexture(texture);
}
} // namespace

// Returns false only when a picture cannot be made; null sprites count as success, with just the
// layer added.
bool AddLevelSelectBanner(LevelBuilder& level, LevelSprites* sprites, Object* cameraObject)
{
    level.AddComponent(cameraObject, GUILayer::kClassID);
    if (sprites == nullptr)
        return true;
    Texture2D* banner = MakeBannerPicture();
    Texture2D* badge = MakeBadgePicture();
    if (banner == nullptr || badge == nullptr)
    {
        // Either picture may exist without the other, and neither has been handed to the sprites
        // yet, so it is deleted here.
        if (banner != nullptr)
            Object::DeleteObject(banner);
        if (badge != nullptr)
            Object::DeleteObject(badge);
        ErrorString("Data builder: cannot make the level select's banner pictures");
        return false;
    }
    sprites->AddAsset(banner, kLevelSelectFirstAssetPathID);
    sprites->AddAsset(badge, kLevelSelectFirstAssetPathID);
    // The inset is centred on the element's point, reaching 200 pixels to each side and 32 up and
    // down. The border equals the band's painted width, so the two must change together. The badge
    // spans x 130 to 178, ending 22 pixels inside the banner's right edge.
    AddElement(level, "Banner", 0.0f, banner, Rectf{-200.0f, -32.0f, 400.0f, 64.0f}, kBannerBorder);
    AddElement(level, "Badge", 1.0f, badge, Rectf{130.0f, -24.0f, 48.0f, 48.0f}, 0);
    return true;
}
