// The parts every game scene builds alike: the player on the input-kit controller, the screen fader and the
// level's music.
#pragma once

#include <cstdint>

class GameAudioClips;
class AudioSource;
class LevelBuilder;
class LevelSprites;
class Object;
class Sprite;

/// Where and how a scene's player is made.
struct GamePlayerOptions
{
    float x = 0.0f;
    /// The player's layer, apart from the ground's (layer 0), so its own box is not its ground.
    int32_t layer = 8;
    /// The sorting order of the character's picture.
    int16_t pictureOrder = 1;
    /// Gives the sprite child a silent audio source of its own too.
    bool spriteSource = false;
    /// The character's picture casts shadows (its opaque texels).
    bool castsShadows = false;
};

/// The unlocked control lock and the player: a unit box on the input-kit controller standing at x, its
/// rotation frozen, a silent audio source, the ground check below it, and its sprite child, which draws the
/// character sheet's frames at the box's feet (the 64-pixel `hero` at half scale when the scripts' builder
/// has no sheet), plays the character's animator that the controller feeds, dips on landing, and is found by
/// name by the hazards. Returns the player.
Object* AddGamePlayer(LevelBuilder& level, const GameAudioClips* audio, LevelSprites* sprites, Sprite* hero,
                      const GamePlayerOptions& options = {});

/// The screen fader, drawing the shared black texture.
void AddGameFader(LevelBuilder& level, LevelSprites* sprites);

/// The level's music: looping at half volume from the start; its source, null (logged) when refused.
AudioSource* AddGameMusic(LevelBuilder& level, const GameAudioClips* audio);
