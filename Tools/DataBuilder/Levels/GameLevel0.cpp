#include "Tools/DataBuilder/Levels/GameLevel0.h"

#include "Runtime/Audio/Source/AudioSource.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/HierarchyQueries.h"
#include "Runtime/Physics2D/Bodies/Rigidbody2D.h"
#include "Runtime/Physics2D/Colliders/BoxCollider2D.h"
#include "Runtime/Scripting/MonoBehaviour.h"
#include "Tools/DataBuilder/GameAudio.h"
#include "Tools/DataBuilder/Levels/GameLevel0Progress.h"
#include "Tools/DataBuilder/Levels/GamePlayer.h"
#include "Tools/DataBuilder/Levels/LevelBuilder.h"
#include "Tools/DataBuilder/Levels/LevelCamera.h"
#include "Tools/DataBuilder/Levels/LevelSprites.h"

namespace
{
/// The level's extent on x (the camera's bounds keep inside it).
constexpr float kLevelCameraMinX = 0.0f;
constexpr float kLevelCameraMaxX = 9.0f;

/// Pictures of the game's art, by their index among its textures.
constexpr size_t kLevelAtlas = 0;
constexpr size_t kLevelHero = 1;

/// A static box of `width` by 1 whose top is at `top`, from x `left`, showing `tile` stretched over it.
void AddSlab(LevelBuilder& level, LevelSprites* sprites, Sprite* tile, const char* name, float left, float width, float top)
{
    Object* slab = level.MakeObject(name, left + width * 0.5f, top - 0.5f);
    level.Scale(slab, width, 1.0f);
    level.AddComponent(slab, BoxCollider2D::kClassID);
    if (sprites != nullptr)
        sprites->AddRenderer(level.MakeObject("Tiles", 0.0f, 0.0f, slab), tile, 0);
}
} // namespace

bool BuildGameLevel0(LevelBuilder& level, const GameAudioClips* audio, LevelSprites* sprites)
{
    Sprite* tile = sprites != nullptr ? sprites->Cut("Level Ground Tile", kLevelAtlas, 192, 0, 32, 32) : nullptr;
    Sprite* hero = sprites != nullptr ? sprites->Cut("Level Hero", kLevelHero, 0, 0, 64, 64) : nullptr;
    // The ground up to x = 2, a gap, the near platform to x = 7, a gap, the far platform to x = 14.
    AddSlab(level, sprites, tile, "Ground", -6.0f, 8.0f, -0.5f);
    AddSlab(level, sprites, tile, "Near Platform", 3.0f, 4.0f, -0.5f);
    AddSlab(level, sprites, tile, "Far Platform", 8.0f, 6.0f, -0.5f);

    // The player: a unit box standing on the ground, its rotation frozen.
    Object* player = AddGamePlayer(level, audio, sprites, hero);

    // The main camera follows the player within the level and can shake.
    Object* cameraObject = AddLevelCamera(level, 4.0f, ColorRGBA{0.36f, 0.62f, 0.85f, 1.0f});
    AddLevelCameraFollow(level, cameraObject, player, {kLevelCameraMinX, kLevelCameraMaxX, 0.0f, 2.0f});
    level.AddBehaviour(cameraObject, "CameraShake");

    // The fader over everything, the sound effects, the music and the pause menu with its hidden panel.
    AddGameFader(level, sprites);
    Object* effects = level.MakeObject("Sound Effects", 0.0f, 0.0f);
    level.AddComponent(effects, AudioSource::kClassID);
    MonoBehaviour* effectClips = level.AddBehaviour(effects, "SoundEffects");
    level.SetReferences(effectClips, "clips", audio != nullptr ? std::vector<Object*>{audio->Find("Jump")} : std::vector<Object*>{});
    AddGameMusic(level, audio);
    Object* pause = level.MakeObject("Pause Menu", 0.0f, 0.0f);
    Object* panel = level.MakeObject("Pause Panel", 0.0f, 0.0f, pause);
    level.KeepInactive(panel);
    level.SetReference(level.AddBehaviour(pause, "PauseMenu"), "pausePanel", panel);
    AddGameLevel0Progress(level);
    level.Finish();
    return level.IsValid() && (sprites == nullptr || sprites->IsValid());
}
