// GameHUD: the overlay canvas "HUD" the builder gives each game level: the pause panel (a sliced board, the
// hero's portrait under a round stencil mask, a striped strip clipped by a rect mask), the in-game menu's two
// sliced panels and the collectible counter's images (a sliced backdrop, the coin keeping its aspect, a
// radial-filled ring). The panels start inactive and the counter's images disabled: the level's menus and
// counter show them.
#pragma once

#include "Runtime/Core/Math/Vector2f.h"

class LevelBuilder;
class LevelSprites;
class MonoBehaviour;
class Object;

/// Where the HUD's parts sit on the canvas (pixels from the canvas's centre, or from its top-left corner for
/// the counter), which the player's frame checks read too.
namespace GameHUDLayout
{
inline constexpr Vector2f kPausePanelCentre{0.0f, 0.0f};
inline constexpr Vector2f kPausePanelSize{220.0f, 150.0f};
inline constexpr Vector2f kMenuPanelACentre{-200.0f, 0.0f};
inline constexpr Vector2f kMenuPanelASize{110.0f, 150.0f};
inline constexpr Vector2f kMenuPanelBCentre{200.0f, 20.0f};
inline constexpr Vector2f kMenuPanelBSize{110.0f, 90.0f};
/// The portrait's round mask and the portrait, larger than it, both centred there on the pause panel.
inline constexpr Vector2f kPortraitCentre{-55.0f, 20.0f};
inline constexpr float kPortraitMaskSize = 64.0f;
inline constexpr float kPortraitSize = 80.0f;
/// The strip's rect mask on the pause panel and the striped picture, wider than it, centred in it.
inline constexpr Vector2f kStripCentre{0.0f, -25.0f};
inline constexpr Vector2f kStripMaskSize{120.0f, 16.0f};
inline constexpr Vector2f kStripSize{200.0f, 16.0f};
/// The counter's backdrop from the canvas's top-left corner, and its coin and ring within it.
inline constexpr Vector2f kCounterCentre{100.0f, -45.0f};
inline constexpr Vector2f kCounterSize{180.0f, 70.0f};
inline constexpr Vector2f kCounterCoinCentre{-45.0f, 0.0f};
inline constexpr Vector2f kCounterCoinSize{44.0f, 30.0f};
inline constexpr Vector2f kCounterRingCentre{40.0f, 0.0f};
inline constexpr float kCounterRingSize = 36.0f;
} // namespace GameHUDLayout

/// The HUD's parts a level's menus and counter are given.
struct GameHUD
{
    Object* pausePanel = nullptr;
    Object* menuPanelA = nullptr;
    Object* menuPanelB = nullptr;
    /// The counter's images: backdrop, coin, ring.
    MonoBehaviour* counterParts[3] = {};
};

/// The HUD canvas of the level, drawn over its cameras; its parts null when `sprites` is null or a part cannot
/// be made (the level invalid, logged).
GameHUD AddGameHUD(LevelBuilder& level, LevelSprites* sprites);
