#include "Tools/DataBuilder/Levels/GameLevel0.h"

#include "Game/GameData.h"
#include "Runtime/Audio/Source/AudioSource.h"
#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/HierarchyQueries.h"
#include "Runtime/Physics2D/Bodies/Rigidbody2D.h"
#include "Runtime/Physics2D/Colliders/BoxCollider2D.h"
#include "Runtime/Scripting/MonoBehaviour.h"
#include "Tools/DataBuilder/GameAudio.h"
#include "Tools/DataBuilder/Levels/GameLevel0Progress.h"
#include "Tools/DataBuilder/Levels/GamePlayer.h"
#include "Tools/DataBuilder/Levels/LevelBuilder.h"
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
/// The clip the object's scripts play on its own audio source.
void GiveSourceClip(LevelBuilder& level, const char* name, const GameAudioClips* audio, const char* clipName)
{
    auto* object = static_cast<Quarn::GameObject*>(level.Find(name));
    auto* source = object != nullptr ? static_cast<AudioSource*>(object->FindComponentOfExactClass(AudioSource::kClassID)) : nullptr;
    if (source != nullptr && audio != nullptr)
        source->SetClip(audio->Find(clipName));
}
} // namespace

bool BuildGameLevel0(LevelBuilder& level, const GameAudioClips* audio, LevelSprites* sprites)
{
    namespace Data = Game::Data;
    Sprite* tile = sprites != nullptr ? sprites->Cut("Level Ground Tile", kLevelAtlas, 192, 0, 32, 32) : nullptr;
    Sprite* hero = sprites != nullptr ? sprites->Cut("Level Hero", kLevelHero, 0, 0, 64, 64) : nullptr;
    // The ground up to x = 2, a gap, the near platform to x = 7, a gap, the far platform to x = 14.
    AddSlab(level, sprites, tile, "Ground", -6.0f, 8.0f, -0.5f);
    AddSlab(level, sprites, tile, "Near Platform", 3.0f, 4.0f, -0.5f);
    AddSlab(level, sprites, tile, "Far Platform", 8.0f, 6.0f, -0.5f);

    // The player: a unit box standing on the ground, its rotation frozen.
    Object* player = AddGamePlayer(level, audio, sprites, hero);

    // The main camera follows the player within the level and can shake.
    Object* cameraObject = level.MakeObject(Data::kMainCameraName, 0.0f, 0.0f, nullptr, 0, -10.0f);
    static_cast<Quarn::GameObject*>(cameraObject)->SetTag(Quarn::kMainCameraTag);
    if (auto* camera = static_cast<Camera*>(level.AddComponent(cameraObject, Camera::kClassID)))
    {
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(4.0f);
        camera->SetClearFlags(2);
        camera->SetBackgroundColor(ColorRGBA{0.36f, 0.62f, 0.85f, 1.0f});
    }
    MonoBehaviour* follow = level.AddBehaviour(cameraObject, "CameraFollow");
    level.SetReference(follow, "target", static_cast<Quarn::GameObject*>(player)->FindTransform());
    level.Set(follow, "smoothTime", 0.3f);
    level.Set(follow, "lookAheadFactor", 1.5f);
    level.Set(follow, "minX", kLevelCameraMinX);
    level.Set(follow, "maxX", kLevelCameraMaxX);
    level.Set(follow, "minY", 0.0f);
    level.Set(follow, "maxY", 2.0f);
    level.AddBehaviour(cameraObject, "CameraShake");

    // The fader over everything, the sound effects, the music and the pause menu with its hidden panel.
    AddGameFader(level, sprites);
    Object* effects = level.MakeObject("Sound Effects", 0.0f, 0.0f);
    // Its effects are one-shots of its clips: the source itself plays nothing.
    if (auto* effectSource = static_cast<AudioSource*>(level.AddComponent(effects, AudioSource::kClassID)))
        effectSource->SetPlayOnAwake(false);
    MonoBehaviour* effectClips = level.AddBehaviour(effects, "SoundEffects");
    level.SetReferences(effectClips, "clips", audio != nullptr ? std::vector<Object*>{audio->Find("Jump")} : std::vector<Object*>{});
    AddGameMusic(level, audio);
    Object* pause = level.MakeObject("Pause Menu", 0.0f, 0.0f);
    Object* panel = level.MakeObject("Pause Panel", 0.0f, 0.0f, pause);
    level.KeepInactive(panel);
    level.SetReference(level.AddBehaviour(pause, "PauseMenu"), "pausePanel", panel);
    AddGameLevel0Progress(level);
    // The death on the spikes thuds, the menu clicks.
    GiveSourceClip(level, "Spikes", audio, "Thud");
    GiveSourceClip(level, "Pause Menu", audio, "Coin");
    level.Finish();
    return level.IsValid() && (sprites == nullptr || sprites->IsValid());
}
