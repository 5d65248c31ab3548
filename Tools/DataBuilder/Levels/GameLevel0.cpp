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
#include "Tools/DataBuilder/Levels/LevelBuilder.h"
#include "Tools/DataBuilder/Levels/LevelSprites.h"

namespace
{
/// The player's layer, apart from the ground's (layer 0), so its own box is not its ground.
constexpr int32_t kLevelPlayerLayer = 8;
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
    namespace Data = Game::Data;
    Sprite* tile = sprites != nullptr ? sprites->Cut("Level Ground Tile", kLevelAtlas, 192, 0, 32, 32) : nullptr;
    Sprite* hero = sprites != nullptr ? sprites->Cut("Level Hero", kLevelHero, 0, 0, 64, 64) : nullptr;
    // The ground up to x = 2, a gap, the near platform to x = 7, a gap, the far platform to x = 14.
    AddSlab(level, sprites, tile, "Ground", -6.0f, 8.0f, -0.5f);
    AddSlab(level, sprites, tile, "Near Platform", 3.0f, 4.0f, -0.5f);
    AddSlab(level, sprites, tile, "Far Platform", 8.0f, 6.0f, -0.5f);

    // The player: a unit box standing on the ground, its rotation frozen.
    Object* lock = level.MakeObject("Control Lock", 0.0f, 0.0f);
    MonoBehaviour* lockBehaviour = level.AddBehaviour(lock, "ControlLock");
    level.Set(lockBehaviour, "locked", false);
    Object* player = level.MakeObject(Data::kPlayerName, 0.0f, 0.0f, nullptr, kLevelPlayerLayer);
    if (auto* body = static_cast<Rigidbody2D*>(level.AddComponent(player, Rigidbody2D::kClassID)))
        body->SetConstraints(Rigidbody2D::kFreezeRotation);
    level.AddComponent(player, BoxCollider2D::kClassID);
    auto* playerAudio = static_cast<AudioSource*>(level.AddComponent(player, AudioSource::kClassID));
    if (playerAudio != nullptr)
        playerAudio->SetPlayOnAwake(false);
    Object* groundCheck = level.MakeObject("Ground Check", 0.0f, -0.55f, player, kLevelPlayerLayer);
    // The dip child shows the character, its 64-pixel picture at half scale over the unit box.
    Object* dip = level.MakeObject(Data::kDipChildName, 0.0f, 0.0f, player, kLevelPlayerLayer);
    if (sprites != nullptr)
    {
        level.Scale(dip, 0.5f, 0.5f);
        sprites->AddRenderer(dip, hero, 1);
    }
    // The sprite child carries the character's animator, which the controller feeds and the hazards find by
    // name; it writes nothing back to the picture yet.
    Object* sprite = level.MakeObject(Data::kAnimatedChildName, 0.0f, 0.0f, player, kLevelPlayerLayer);
    level.AddCharacterAnimator(sprite);
    MonoBehaviour* controller = level.AddBehaviour(player, "KitCharacterController");
    level.SetReference(controller, "controlLockObject", lock);
    level.SetReference(controller, "spriteObject", sprite);
    level.SetReference(controller, "groundCheck", static_cast<Quarn::GameObject*>(groundCheck)->FindTransform());
    level.Set(controller, "groundCheckRadius", 0.1f);
    level.Set(controller, "groundLayers", int32_t(1));
    // Scaled to a level of unit boxes: a jump of about 8 units a second, a dip of a tenth of a unit.
    level.Set(controller, "jumpForce", 400.0f);
    level.Set(controller, "landingDip", 0.1f);
    if (audio != nullptr)
        level.SetReference(controller, "jumpSound", audio->Find("Jump"));
    level.SetReferences(controller, "gestureSounds", {});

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
    MonoBehaviour* fader = level.AddBehaviour(level.MakeObject("Screen Fader", 0.0f, 0.0f), "ScreenFader");
    if (sprites != nullptr)
        level.SetReference(fader, "fadeTexture", sprites->GetFadeTexture());
    Object* effects = level.MakeObject("Sound Effects", 0.0f, 0.0f);
    level.AddComponent(effects, AudioSource::kClassID);
    MonoBehaviour* effectClips = level.AddBehaviour(effects, "SoundEffects");
    level.SetReferences(effectClips, "clips", audio != nullptr ? std::vector<Object*>{audio->Find("Jump")} : std::vector<Object*>{});
    Object* music = level.MakeObject(Data::kMusicName, 0.0f, 0.0f);
    if (auto* source = static_cast<AudioSource*>(level.AddComponent(music, AudioSource::kClassID)))
    {
        if (audio != nullptr)
            source->SetClip(audio->Find("Music"));
        source->SetVolume(0.5f);
        source->SetLoop(true);
        source->SetPlayOnAwake(true);
    }
    Object* pause = level.MakeObject("Pause Menu", 0.0f, 0.0f);
    Object* panel = level.MakeObject("Pause Panel", 0.0f, 0.0f, pause);
    level.KeepInactive(panel);
    level.SetReference(level.AddBehaviour(pause, "PauseMenu"), "pausePanel", panel);
    AddGameLevel0Progress(level);
    level.Finish();
    return level.IsValid() && (sprites == nullptr || sprites->IsValid());
}
