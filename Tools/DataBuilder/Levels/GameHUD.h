// GameHUD: the overlay canvas "HUD" the builder gives each game level: the pause panel (a raw image of the sky over
// the whole screen under a sliced board, the hero's portrait under a round stencil mask, a striped strip clipped by a rect mask), the in-game menu's two
// sliced panels and the collectible counter's images (a sliced backdrop, the coin keeping its aspect, a
// radial-filled ring), with their labels in the game's label font: the pause title over its hint, the menu
// panels' titles and the counter's shadowed count. The canvas scales with the screen and takes pointer hits on
// its graphics. The panels start inactive and the counter's parts disabled: the level's menus and counter show
// them.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector4f.h"

class LevelBuilder;
class LevelSprites;
class MonoBehaviour;
class Object;

/// Where the HUD's parts sit on the canvas, in the units of its reference resolution (pixels from the
/// canvas's centre, or from its top-left corner for the counter). The canvas scales with the screen from a
/// reference of 1136 x 640 (width and height matched half and half) at 200 reference pixels to the unit, so on
/// a 568 x 320 screen every unit is half a pixel and the sprites' borders keep their pixels.
namespace GameHUDLayout
{
inline constexpr Vector2f kReferenceResolution{1136.0f, 640.0f};
inline constexpr float kMatchWidthOrHeight = 0.5f;
inline constexpr float kReferencePixelsPerUnit = 200.0f;
inline constexpr Vector2f kPausePanelCentre{0.0f, 0.0f};
inline constexpr Vector2f kPausePanelSize{440.0f, 300.0f};
inline constexpr Vector2f kMenuPanelACentre{-400.0f, 0.0f};
inline constexpr Vector2f kMenuPanelASize{220.0f, 300.0f};
inline constexpr Vector2f kMenuPanelBCentre{400.0f, 40.0f};
inline constexpr Vector2f kMenuPanelBSize{220.0f, 180.0f};
/// The pause panel's backdrop over the whole canvas: the sky's texture, its middle half in height (u, v, width,
/// height of its UV rectangle).
inline constexpr Vector4f kPauseBackdropUV{0.0f, 0.25f, 1.0f, 0.5f};
/// The portrait's round mask and the portrait, larger than it, both centred there on the pause panel.
inline constexpr Vector2f kPortraitCentre{-110.0f, 40.0f};
inline constexpr float kPortraitMaskSize = 128.0f;
inline constexpr float kPortraitSize = 160.0f;
/// The strip's rect mask on the pause panel and the striped picture, wider than it, centred in it.
inline constexpr Vector2f kStripCentre{0.0f, -50.0f};
inline constexpr Vector2f kStripMaskSize{240.0f, 32.0f};
inline constexpr Vector2f kStripSize{400.0f, 32.0f};
/// The pause panel's title over its one-line hint, stacked and sized to them, right of the portrait.
inline constexpr Vector2f kPauseTitleCentre{70.0f, 50.0f};
inline constexpr int32_t kPauseTitleFontSize = 32;
inline constexpr int32_t kPauseHintFontSize = 20;
inline constexpr float kPauseTitleSpacing = 4.0f;
/// Each menu panel's title, in the board's top part.
inline constexpr float kMenuTitleBelowTop = 80.0f;
inline constexpr Vector2f kMenuTitleSize{120.0f, 40.0f};
inline constexpr int32_t kMenuTitleFontSize = 24;
/// The counter's backdrop from the canvas's top-left corner, and its coin, count and ring within it.
inline constexpr Vector2f kCounterCentre{200.0f, -90.0f};
inline constexpr Vector2f kCounterSize{360.0f, 140.0f};
inline constexpr Vector2f kCounterCoinCentre{-90.0f, 0.0f};
inline constexpr Vector2f kCounterCoinSize{88.0f, 60.0f};
inline constexpr Vector2f kCounterRingCentre{80.0f, 0.0f};
inline constexpr float kCounterRingSize = 72.0f;
inline constexpr Vector2f kCounterCountSize{80.0f, 60.0f};
inline constexpr int32_t kCounterCountFontSize = 40;
/// The labels' colours: dark on the panels' boards (brown on the pause panel, blue on the menu's), light with a
/// shadow on the counter.
inline constexpr ColorRGBA kPanelTextColor{60.0f / 255.0f, 30.0f / 255.0f, 20.0f / 255.0f, 1.0f};
inline constexpr ColorRGBA kMenuTitleColor{30.0f / 255.0f, 40.0f / 255.0f, 90.0f / 255.0f, 1.0f};
inline constexpr ColorRGBA kCountColor{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr ColorRGBA kCountShadowColor{0.0f, 0.0f, 0.0f, 1.0f};
/// The shadow's offset in canvas units (one pixel right and down on a 568 x 320 screen).
inline constexpr Vector2f kCountShadowDistance{2.0f, -2.0f};
} // namespace GameHUDLayout

/// The HUD's parts a level's menus and counter are given.
struct GameHUD
{
    Object* pausePanel = nullptr;
    Object* menuPanelA = nullptr;
    Object* menuPanelB = nullptr;
    /// The counter's images: backdrop, coin, ring.
    MonoBehaviour* counterParts[3] = {};
    /// The counter's count, a text disabled until the counter shows.
    MonoBehaviour* countLabel = nullptr;
};

/// The HUD canvas of the level, drawn over its cameras; its parts null when `sprites` is null or a part cannot
/// be made (the level invalid, logged).
GameHUD AddGameHUD(LevelBuilder& level, LevelSprites* sprites);
