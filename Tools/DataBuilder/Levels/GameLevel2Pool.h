// Level 2's pool past the numbered-tile room: the ground ends at x 18 over a basin of water (x 18 to 28, its
// surface at y -1.5, 2 deep) whose grid mesh the water's shape builder makes from its handles, as an editing
// tool would; its surface runs sine waves and splashes where the player falls in; two crates float on it, and a
// ramp leads up out of it to the far ground (from x 30, its top at y -0.5).
#pragma once

#include <cstdint>

class GameAudioClips;
class LevelBuilder;
class LevelSprites;
class Object;

/// The first path ID of the pool's texture, material and mesh in the shared assets file (each build of the
/// level takes the next three).
inline constexpr int64_t kLevel2FirstAssetPathID = 900;

/// Adds the pool to `level` for `player` (which it tags as the water's player); without `sprites` the water
/// has no material and so no mesh. False (logged) when something could not be made.
bool AddLevel2Pool(LevelBuilder& level, const GameAudioClips* audio, LevelSprites* sprites, Object* player);
