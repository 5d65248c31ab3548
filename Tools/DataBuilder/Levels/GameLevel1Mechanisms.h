// Level 1's mechanisms along the walk to its exit, left to right: an info sign; an action button that lights a
// lamp; a lever whose tint shows whether it is usable, calling the lift across the first gap (spikes below);
// a rotary lever opening the sliding door on the far ground, a shuttle running over it on its timer; the timed
// elevator up to the ledge, and on the ledge a platform over a pit that shakes and falls once touched, before
// the exit. They draw lit by the level's lights (the lamp's bulb and glow excepted) and throw the sun's shadows
// onto a backdrop behind them, and the lamp casts a point light.
#pragma once

#include <cstdint>

/// Where the lamp stands (its room's realtime GI data is placed around it).
inline constexpr float kLevel1LampX = 2.0f;
inline constexpr float kLevel1LampY = 2.2f;
/// The lamp's point light: half a unit in front of the bulb, warm, always drawn per pixel.
inline constexpr float kLevel1LampLightZ = -0.5f;
inline constexpr float kLevel1LampLightRange = 4.0f;
inline constexpr float kLevel1LampLightIntensity = 1.5f;
inline constexpr float kLevel1LampLightColour[3] = {1.0f, 0.8f, 0.5f};
inline constexpr int32_t kLevel1LampLightRenderMode = 1;
/// The share of the lamp's light realtime GI bounces around its room.
inline constexpr float kLevel1LampLightBounceIntensity = 0.2f;
/// The first path ID of the level's own assets (its lit sprite material, then the backdrop's) in the shared
/// assets file.
inline constexpr int64_t kLevel1FirstAssetPathID = 940;
/// The backdrop: a wall of the atlas's tile 26 one unit behind the middle ground, from the ground's foot
/// (y -1.5) up to y 1.5, below the lamp's motes, over the whole walk (x -6 to 33), drawn in the opaque run (the
/// run that receives shadows).
inline constexpr int kLevel1BackdropTile = 26;
inline constexpr float kLevel1BackdropZ = 1.0f;
inline constexpr float kLevel1BackdropCentre[2] = {13.5f, 0.0f};
inline constexpr float kLevel1BackdropSize[2] = {39.0f, 3.0f};
inline constexpr int32_t kLevel1BackdropQueue = 2000;

class GameAudioClips;
class LevelBuilder;
class LevelSprites;

/// Adds them to `level` (before its Finish; the player, its control lock and the main camera made already).
/// False (logged) when something could not be made.
bool AddGameLevel1Mechanisms(LevelBuilder& level, const GameAudioClips* audio, LevelSprites* sprites);
