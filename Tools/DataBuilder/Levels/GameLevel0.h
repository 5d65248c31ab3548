// The game's level 0: the ground and two platforms with gaps between them too wide to walk across (drawn as
// rows of tiles), over spikes that kill, the
// player "Player" on the input-kit controller (drawn as the hero's picture on its dip child), the main camera
// following it within the level's bounds and able to shake, the screen fader, the sound effects, the looping
// music the pause menu finds by name, and the pause menu with its panel.
#pragma once

class GameAudioClips;

/// Where level 0's surfaces lie, in units: each top at y -0.5, the player's unit box standing on them at y 0.
namespace Level0Layout
{
/// The ground from x -6 to here, the start at x 0.
constexpr float kGroundRight = 2.0f;
/// Each gap is 1.6 wide: a box running off an edge falls below the far edge before it reaches it, a jump
/// from within half a unit of the edge carries it over.
constexpr float kNearLeft = 3.6f;
constexpr float kNearRight = 7.6f;
constexpr float kFarLeft = 9.2f;
constexpr float kFarRight = 16.2f;
/// The spikes at the foot of each gap, centred this far below the surfaces' tops.
constexpr float kSpikesY = -3.25f;
} // namespace Level0Layout
class LevelBuilder;
class LevelSprites;

/// Builds the level into `level`; `audio` gives the jump and music clips (none without it), `sprites` cuts the
/// art the ground, the platforms and the player show (nothing is drawn without it). False (logged) when
/// something could not be made.
bool BuildGameLevel0(LevelBuilder& level, const GameAudioClips* audio, LevelSprites* sprites);
