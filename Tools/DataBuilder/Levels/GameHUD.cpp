#include "Tools/DataBuilder/Levels/GameHUD.h"

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Meshes/Sprites/Sprite.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Runtime/Text/Fonts/Font.h"
#include "Runtime/UI/Canvas/CanvasValues.h"
#include "Tools/DataBuilder/GameArt.h"
#include "Tools/DataBuilder/Levels/CanvasObjects.h"
#include "Tools/DataBuilder/Levels/LevelBuilder.h"
#include "Tools/DataBuilder/Levels/LevelLabels.h"
#include "Tools/DataBuilder/Levels/LevelSprites.h"
#include "ScriptingAPI/QuarnEngine.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
/// The art's atlas, hero, coin and sky among its textures.
constexpr size_t kHUDAtlas = 0;
constexpr size_t kHUDHero = 1;
constexpr size_t kHUDCoin = 2;
constexpr size_t kHUDSky = 3;
/// The HUD draws over the levels' other canvases.
constexpr int32_t kHUDSortingOrder = 10;

/// The image's stored type and fill method.
enum class ImageType : int32_t
{
    Simple = 0,
    Sliced = 1,
    Tiled = 2,
    Filled = 3
};
constexpr int32_t kFillRadial360 = 4;

/// The stored values of the text anchors, the scale and fit modes the HUD uses.
constexpr int32_t kMiddleCenter = 4;
constexpr int32_t kScaleWithScreenSize = 1;
constexpr int32_t kPreferredSize = 2;

/// The HUD's sprites and its labels' font.
struct HUDArt
{
    Sprite* panel = nullptr;
    Sprite* round = nullptr;
    Sprite* strip = nullptr;
    Sprite* ring = nullptr;
    Sprite* hero = nullptr;
    Sprite* coin = nullptr;
    Object* font = nullptr;
    Object* sky = nullptr;
};

/// The interface picture of the atlas's tile.
Sprite* CutPicture(LevelSprites& sprites, const char* name, int tile)
{
    using namespace GameArtUI;
    const float size = float(kPictureSize);
    return sprites.Cut(name, kHUDAtlas, float(tile % 8 * 32 + kPictureInset), float(tile / 8 * 32 + kPictureInset), size, size);
}

/// A placement over the whole parent rectangle.
UIPlacement WholeCanvas()
{
    UIPlacement placement;
    placement.anchorMin = {0.0f, 0.0f};
    placement.anchorMax = {1.0f, 1.0f};
    placement.sizeDelta = {0.0f, 0.0f};
    return placement;
}

UIPlacement Centred(Vector2f centre, Vector2f size)
{
    UIPlacement placement;
    placement.anchoredPosition = centre;
    placement.sizeDelta = size;
    return placement;
}

/// A UI element drawing `sprite` as an image of `type`; the image, null when it cannot be made.
MonoBehaviour* AddImage(LevelBuilder& level, Object* element, Sprite* sprite, ImageType type)
{
    AddCanvasRenderer(level, element);
    MonoBehaviour* image = level.AddBehaviour(element, "Image", kEngineUIImage, kEngineUINamespace);
    if (image == nullptr)
        return nullptr;
    level.SetReference(image, "m_Sprite", sprite);
    level.Set(image, "m_Type", int32_t(type));
    return image;
}

MonoBehaviour* MakeImage(LevelBuilder& level, const char* name, const UIPlacement& placement, Object* parent,
                         Sprite* sprite, ImageType type)
{
    Object* element = MakeUIElement(level, name, placement, parent);
    return element != nullptr ? AddImage(level, element, sprite, type) : nullptr;
}

/// A UI element showing `text` centred in its rect in the label font; the text, null when it cannot be made.
MonoBehaviour* MakeLabel(LevelBuilder& level, const char* name, const UIPlacement& placement, Object* parent,
                         const HUDArt& art, const char* text, int32_t fontSize, ColorRGBA color)
{
    Object* element = MakeUIElement(level, name, placement, parent);
    return element != nullptr ? AddUIText(level, element, art.font, text, UITextStyle{fontSize, kMiddleCenter, color})
                              : nullptr;
}

/// The pause panel's title over its hint: a vertical stack sized by a fitter to the texts' preferred sizes.
void AddPauseTitle(LevelBuilder& level, const HUDArt& art, Object* panel)
{
    using namespace GameHUDLayout;
    Object* stack = MakeUIElement(level, "Pause Title", Centred(kPauseTitleCentre, {0.0f, 0.0f}), panel);
    if (stack == nullptr)
        return;
    MonoBehaviour* group = level.AddBehaviour(stack, "VerticalLayoutGroup", kEngineUIImage, kEngineUINamespace);
    if (group != nullptr)
    {
        level.Set(group, "m_ChildAlignment", kMiddleCenter);
        level.Set(group, "m_Spacing", kPauseTitleSpacing);
        level.Set(group, "m_ChildForceExpandWidth", false);
        level.Set(group, "m_ChildForceExpandHeight", false);
    }
    MonoBehaviour* fitter = level.AddBehaviour(stack, "ContentSizeFitter", kEngineUIImage, kEngineUINamespace);
    if (fitter != nullptr)
    {
        level.Set(fitter, "m_HorizontalFit", kPreferredSize);
        level.Set(fitter, "m_VerticalFit", kPreferredSize);
    }
    MakeLabel(level, "Title", UIPlacement{}, stack, art, "PAUSED", kPauseTitleFontSize, kPanelTextColor);
    MakeLabel(level, "Hint", UIPlacement{}, stack, art, "P to resume", kPauseHintFontSize, kPanelTextColor);
}

/// The pause panel's backdrop over the whole canvas, under the panel's board: a raw image of the sky's middle
/// band, hiding the level while it is paused.
void AddPauseBackdrop(LevelBuilder& level, const HUDArt& art, Object* panel)
{
    using namespace GameHUDLayout;
    Object* backdrop = MakeUIElement(level, "Pause Backdrop", WholeCanvas(), panel);
    if (backdrop == nullptr)
        return;
    AddCanvasRenderer(level, backdrop);
    MonoBehaviour* image = level.AddBehaviour(backdrop, "RawImage", kEngineUIImage, kEngineUINamespace);
    if (image == nullptr)
        return;
    level.SetReference(image, "m_Texture", art.sky);
    // The UV rectangle is a value inside the graphic: written in place, as the stored field it is.
    if (auto* raw = static_cast<QuarnEngine::RawImage*>(static_cast<void*>(image->GetInstance())))
        raw->m_UVRect = QuarnEngine::Rect{kPauseBackdropUV.x, kPauseBackdropUV.y, kPauseBackdropUV.z, kPauseBackdropUV.w};
}

/// The pause panel over the whole canvas: the sky's backdrop, then the sliced board with the portrait within its
/// round mask, the strip within its rect mask and the title.
Object* AddPausePanel(LevelBuilder& level, const HUDArt& art, Object* canvas)
{
    using namespace GameHUDLayout;
    Object* panel = MakeUIElement(level, "Pause Panel", WholeCanvas(), canvas);
    if (panel == nullptr)
        return nullptr;
    AddPauseBackdrop(level, art, panel);
    Object* board = MakeUIElement(level, "Pause Board", Centred(kPausePanelCentre, kPausePanelSize), panel);
    if (board == nullptr)
        return nullptr;
    AddImage(level, board, art.panel, ImageType::Sliced);
    const Vector2f maskSize{kPortraitMaskSize, kPortraitMaskSize};
    MonoBehaviour* maskImage = MakeImage(level, "Portrait Mask", Centred(kPortraitCentre, maskSize), board, art.round,
                                         ImageType::Simple);
    if (maskImage != nullptr)
    {
        Object* maskObject = maskImage->GetGameObjectPtr();
        level.Set(level.AddBehaviour(maskObject, "Mask", kEngineUIImage, kEngineUINamespace), "m_ShowMaskGraphic", false);
        MakeImage(level, "Portrait", Centred({0.0f, 0.0f}, {kPortraitSize, kPortraitSize}), maskObject, art.hero,
                  ImageType::Simple);
    }
    Object* strip = MakeUIElement(level, "Strip Mask", Centred(kStripCentre, kStripMaskSize), board);
    if (strip != nullptr)
    {
        level.AddBehaviour(strip, "RectMask2D", kEngineUIImage, kEngineUINamespace);
        MakeImage(level, "Strip", Centred({0.0f, 0.0f}, kStripSize), strip, art.strip, ImageType::Tiled);
    }
    AddPauseTitle(level, art, board);
    level.KeepInactive(panel);
    return panel;
}

/// A hidden sliced panel of the in-game menu with its title.
Object* AddMenuPanel(LevelBuilder& level, const HUDArt& art, Object* canvas, const char* name, Vector2f centre,
                     Vector2f size, const char* title)
{
    using namespace GameHUDLayout;
    MonoBehaviour* image = MakeImage(level, name, Centred(centre, size), canvas, art.panel, ImageType::Sliced);
    Object* panel = image != nullptr ? image->GetGameObjectPtr() : nullptr;
    if (panel == nullptr)
        return nullptr;
    MakeLabel(level, "Title", Centred({0.0f, 0.5f * size.y - kMenuTitleBelowTop}, kMenuTitleSize), panel, art, title,
              kMenuTitleFontSize, kMenuTitleColor);
    level.KeepInactive(panel);
    return panel;
}

/// The counter's images from the canvas's top-left corner and its count between the coin and the ring, each
/// disabled until the counter shows.
void AddCounter(LevelBuilder& level, const HUDArt& art, Object* canvas, MonoBehaviour* (&parts)[3],
                MonoBehaviour*& count)
{
    using namespace GameHUDLayout;
    UIPlacement corner = Centred(kCounterCentre, kCounterSize);
    corner.anchorMin = corner.anchorMax = {0.0f, 1.0f};
    parts[0] = MakeImage(level, "Counter Backdrop", corner, canvas, art.panel, ImageType::Sliced);
    Object* backdrop = parts[0] != nullptr ? parts[0]->GetGameObjectPtr() : nullptr;
    if (backdrop == nullptr)
        return;
    parts[1] = MakeImage(level, "Counter Coin", Centred(kCounterCoinCentre, kCounterCoinSize), backdrop, art.coin,
                         ImageType::Simple);
    if (parts[1] != nullptr)
        level.Set(parts[1], "m_PreserveAspect", true);
    parts[2] = MakeImage(level, "Counter Ring", Centred(kCounterRingCentre, {kCounterRingSize, kCounterRingSize}),
                         backdrop, art.ring, ImageType::Filled);
    if (parts[2] != nullptr)
    {
        level.Set(parts[2], "m_FillMethod", kFillRadial360);
        level.Set(parts[2], "m_FillAmount", 0.5f);
        level.Set(parts[2], "m_Color", ColorRGBA{1.0f, 0.82f, 0.24f, 1.0f});
    }
    count = MakeLabel(level, "Counter Count", Centred({0.0f, 0.0f}, kCounterCountSize), backdrop, art, "0",
                      kCounterCountFontSize, kCountColor);
    if (count != nullptr)
    {
        if (MonoBehaviour* shadow = level.AddBehaviour(count->GetGameObjectPtr(), "Shadow", kEngineUIImage, kEngineUINamespace))
        {
            level.Set(shadow, "m_EffectColor", kCountShadowColor);
            level.Set(shadow, "m_EffectDistance", kCountShadowDistance);
        }
        count->SetEnabled(false);
    }
    for (MonoBehaviour* part : parts)
        if (part != nullptr)
            part->SetEnabled(false);
}

/// The canvas's scaler (with the screen, from the reference resolution) and its graphics' raycaster.
void AddScalerAndRaycaster(LevelBuilder& level, Object* canvas)
{
    using namespace GameHUDLayout;
    if (MonoBehaviour* scaler = level.AddBehaviour(canvas, "CanvasScaler", kEngineUIImage, kEngineUINamespace))
    {
        level.Set(scaler, "m_UiScaleMode", kScaleWithScreenSize);
        level.Set(scaler, "m_ReferenceResolution", kReferenceResolution);
        level.Set(scaler, "m_MatchWidthOrHeight", kMatchWidthOrHeight);
        level.Set(scaler, "m_ReferencePixelsPerUnit", kReferencePixelsPerUnit);
    }
    level.AddBehaviour(canvas, "GraphicRaycaster", kEngineUIImage, kEngineUINamespace);
}
} // namespace

GameHUD AddGameHUD(LevelBuilder& level, LevelSprites* sprites)
{
    GameHUD hud;
    if (sprites == nullptr)
        return hud;
    using namespace GameArtUI;
    HUDArt art;
    art.panel = CutPicture(*sprites, "HUD Panel", kPanelTile);
    if (art.panel != nullptr)
    {
        const float border = float(kPanelBorder);
        art.panel->SetBorder(Vector4f{border, border, border, border});
    }
    art.round = CutPicture(*sprites, "HUD Round Mask", kRoundTile);
    art.strip = CutPicture(*sprites, "HUD Strip", kStripTile);
    art.ring = CutPicture(*sprites, "HUD Ring", kRingTile);
    art.hero = sprites->Cut("HUD Portrait", kHUDHero, 0.0f, 0.0f, 64.0f, 64.0f);
    art.coin = sprites->Cut("HUD Coin", kHUDCoin, 0.0f, 0.0f, 32.0f, 32.0f);
    art.font = LevelUILabelFont(*sprites);
    art.sky = sprites->GetArtTexture(kHUDSky);

    CanvasSettings settings;
    settings.renderMode = Quarn::UI::kOverlayMode;
    settings.sortingOrder = kHUDSortingOrder;
    Object* canvas = MakeUIElement(level, "HUD", UIPlacement{});
    if (canvas == nullptr || AddCanvas(level, canvas, settings) == nullptr)
        return hud;
    AddScalerAndRaycaster(level, canvas);
    using namespace GameHUDLayout;
    hud.pausePanel = AddPausePanel(level, art, canvas);
    hud.menuPanelA = AddMenuPanel(level, art, canvas, "Menu Panel A", kMenuPanelACentre, kMenuPanelASize, "Menu");
    hud.menuPanelB = AddMenuPanel(level, art, canvas, "Menu Panel B", kMenuPanelBCentre, kMenuPanelBSize, "Info");
    AddCounter(level, art, canvas, hud.counterParts, hud.countLabel);
    return hud;
}
