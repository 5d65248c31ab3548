// The rooms of the game's level 3, each built into the level by its own file.
#pragma once

#include <cstdint>

class AudioClip;
class LevelBuilder;
class LevelSprites;
class MonoBehaviour;
class Object;
class Sprite;

/// What the rooms share: the builder, the art (null without it) and the sounds (null without them).
struct Level3Kit
{
    LevelBuilder& level;
    LevelSprites* sprites = nullptr;
    Sprite* tile = nullptr;
    Sprite* block = nullptr;
    Sprite* flash = nullptr;
    AudioClip* click = nullptr;
    AudioClip* chime = nullptr;
    AudioClip* thud = nullptr;

    /// A sprite renderer drawing `sprite`, or a bare one without the art.
    void Draw(Object* gameObject, Sprite* sprite, int16_t order) const;
    /// A box collider of the object's scale (or of `width` by `height` when given), a trigger when asked.
    void Box(Object* gameObject, bool trigger, float width = 0.0f, float height = 0.0f) const;
    /// A door across the way at x: a sliding-door frame whose leaf (4 high) rises 4.5 on Toggle.
    Object* Door(const char* name, float x) const;
};

/// The player and the main camera's follow and zoom behaviours, which the cutscene steers.
struct Level3Camera
{
    Object* player = nullptr;
    MonoBehaviour* follow = nullptr;
    MonoBehaviour* zoom = nullptr;
};

/// The lever at x 3 that opens the rotating-tile board above it, the board's 25 tiles and cursor, and the door
/// at x 6 that the solved board opens.
bool AddLevel3TileRoom(const Level3Kit& kit);
/// The dial grid's close-up zone (x 8.5 to 11.5), its panel with the two dials, the 18 pins and the check
/// button, its cursor, and the door at x 13 that the check opens.
bool AddLevel3DialRoom(const Level3Kit& kit);
/// The drum lock's close-up zone (x 14 to 17), its panel with the knobs, the display piece, the drums, their
/// buttons and the colour check, its cursor, and the door at x 19 that slides down once the lock is right.
bool AddLevel3DrumRoom(const Level3Kit& kit);
/// The wall at x 22 the player breaks in four hits, its picture sinking once broken.
bool AddLevel3Wall(const Level3Kit& kit);
/// The press over the way at x 25.5 that stomps as the player walks under it.
bool AddLevel3Stomp(const Level3Kit& kit);
/// The trigger at x 28.5 that has the thrower ahead throw its bomb, the thrower and the bomb it copies.
bool AddLevel3Bomb(const Level3Kit& kit);
/// The reset room (x 36 to 41): the shelf, the nine pieces' models out of view, the resetter that builds
/// them at their spawn points, and the lever at x 41 whose message rebuilds them.
bool AddLevel3ResetRoom(const Level3Kit& kit);
/// The cutscene lever at x 44 that starts the director's third sequence, the director and what it steers,
/// and the two cue zones at x 43 that turn the camera to the cage and then restore the player.
bool AddLevel3Cutscene(const Level3Kit& kit, const Level3Camera& camera);
/// The capture trap at x 47 with its cage point, the cage, the camera's zoom target and the end menu.
bool AddLevel3Ending(const Level3Kit& kit, Object* cameraObject);
