// The level select's banner: a GUI layer on its camera and two textured GUI elements drawn over the picture,
// a banner across the top of the screen nine-sliced from a small picture with rounded corners (its 12-pixel
// border band stays unscaled while the middle stretches) and a badge over its right end. Both pictures are
// drawn here in code and kept as assets of the level's shared assets file.
#pragma once

#include <cstdint>

class LevelBuilder;
class LevelSprites;
class Object;

/// The banner's picture: 64 x 64, corners rounded at a radius of 10 pixels (clear outside), a 12-pixel band
/// of `kBannerBand` around a `kBannerFill` middle.
inline constexpr int kBannerTextureSize = 64;
inline constexpr int kBannerBorder = 12;
inline constexpr int kBannerCornerRadius = 10;
inline constexpr uint8_t kBannerBand[4] = {230, 180, 60, 255};
inline constexpr uint8_t kBannerFill[4] = {40, 60, 120, 255};
/// The badge's picture: 32 x 32, a `kBadgeRing` square around a 16 x 16 `kBadgeMiddle` one.
inline constexpr int kBadgeTextureSize = 32;
inline constexpr uint8_t kBadgeRing[4] = {200, 40, 40, 255};
inline constexpr uint8_t kBadgeMiddle[4] = {250, 250, 250, 255};
/// Path IDs of the pictures in the shared assets file.
inline constexpr int64_t kLevelSelectFirstAssetPathID = 960;

/// Adds the GUI layer to the camera and, with `sprites` (the art), the banner (z 0: 400 x 64 pixels centred
/// at 0.875 of the screen's height, clear of the cursor's picture) and the badge (z 1: 48 x 48 pixels, its centre 154 pixels right of the
/// banner's); false (logged) when a picture cannot be made.
bool AddLevelSelectBanner(LevelBuilder& level, LevelSprites* sprites, Object* cameraObject);
