#include "Tools/DataBuilder/Levels/GameLevel1.h"

#include "Game/GameData.h"
#include "Runtime/Audio/Source/AudioSource.h"
#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/HierarchyQueries.h"
#include "Runtime/Physics2D/Bodies/Rigidbody2D.h"
#include "Runtime/Physics2D/Colliders/BoxCollider2D.h"
#include "Runtime/Scripting/MonoBehaviour.h"
#include "Tools/DataBuilder/GameAudio.h"
#include "Tools/DataBuilder/Levels/GameLevel1Mechanisms.h"
#include "Tools/DataBuilder/Levels/LevelBuilder.h"
#include "Tools/DataBuilder/Levels/LevelSprites.h"

namespace
{
/// The player's layer, apart from the ground's (layer 0), so its own box is not its ground.
constexpr int32_t kLevel1PlayerLayer = 8;
/// The level's extent on x (the camera's bounds keep inside it).
constexpr float kLevel1CameraMinX = 0.0f;
constexpr float kLevel1CameraMaxX = 30.0f;
constexpr float kLevel1CameraMaxY = 3.0f;
/// This level's number among the game's levels.
constexpr int32_t kLevel1Number = 2;
} // namespace

bool BuildGameLevel1(LevelBuilder& level, const GameAudioClips* audio, LevelSprites* sprites)
{
    namespace Data = Game::Data;
    Sprite* hero = sprites != nullptr ? sprites->Cut("Level 1 Hero", 1, 0, 0, 64, 64) : nullptr;

    // The player as in level 0: a unit box on the input-kit controller, its rotation frozen.
    Object* lock = level.MakeObject("Control Lock", 0.0f, 0.0f);
    level.Set(level.AddBehaviour(lock, "ControlLock"), "locked", false);
    Object* player = level.MakeObject(Data::kPlayerName, 0.0f, 0.0f, nullptr, kLevel1PlayerLayer);
    if (auto* body = static_cast<Rigidbody2D*>(level.AddComponent(player, Rigidbody2D::kClassID)))
        body->SetConstraints(Rigidbody2D::kFreezeRotation);
    level.AddComponent(player, BoxCollider2D::kClassID);
    if (auto* playerAudio = static_cast<AudioSource*>(level.AddComponent(player, AudioSource::kClassID)))
        playerAudio->SetPlayOnAwake(false);
    Object* groundCheck = level.MakeObject("Ground Check", 0.0f, -0.55f, player, kLevel1PlayerLayer);
    Object* dip = level.MakeObject(Data::kDipChildName, 0.0f, 0.0f, player, kLevel1PlayerLayer);
    if (sprites != nullptr)
    {
        level.Scale(dip, 0.5f, 0.5f);
        sprites->AddRenderer(dip, hero, 1);
    }
    Object* sprite = level.MakeObject(Data::kAnimatedChildName, 0.0f, 0.0f, player, kLevel1PlayerLayer);
    level.AddCharacterAnimator(sprite);
    MonoBehaviour* controller = level.AddBehaviour(player, "KitCharacterController");
    level.SetReference(controller, "controlLockObject", lock);
    level.SetReference(controller, "spriteObject", sprite);
    level.SetReference(controller, "groundCheck", static_cast<Quarn::GameObject*>(groundCheck)->FindTransform());
    level.Set(controller, "groundCheckRadius", 0.1f);
    level.Set(controller, "groundLayers", int32_t(1));
    level.Set(controller, "jumpForce", 400.0f);
    level.Set(controller, "landingDip", 0.1f);
    if (audio != nullptr)
        level.SetReference(controller, "jumpSound", audio->Find("Jump"));
    level.SetReferences(controller, "gestureSounds", {});

    // The main camera follows the player within the level; a dusk sky tells the level from level 0.
    // It follows up to the ledge of the exit and can shake.
    Object* cameraObject = level.MakeObject(Data::kMainCameraName, 0.0f, 0.0f, nullptr, 0, -10.0f);
    static_cast<Quarn::GameObject*>(cameraObject)->SetTag(Quarn::kMainCameraTag);
    if (auto* camera = static_cast<Camera*>(level.AddComponent(cameraObject, Camera::kClassID)))
    {
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(4.0f);
        camera->SetClearFlags(2);
        camera->SetBackgroundColor(ColorRGBA{0.55f, 0.40f, 0.62f, 1.0f});
    }
    MonoBehaviour* follow = level.AddBehaviour(cameraObject, "CameraFollow");
    level.SetReference(follow, "target", static_cast<Quarn::GameObject*>(player)->FindTransform());
    level.Set(follow, "smoothTime", 0.3f);
    level.Set(follow, "lookAheadFactor", 1.5f);
    level.Set(follow, "minX", kLevel1CameraMinX);
    level.Set(follow, "maxX", kLevel1CameraMaxX);
    level.Set(follow, "minY", 0.0f);
    level.Set(follow, "maxY", kLevel1CameraMaxY);
    level.AddBehaviour(cameraObject, "CameraShake");

    // The fader over everything, the music and the level's progress record.
    MonoBehaviour* fader = level.AddBehaviour(level.MakeObject("Screen Fader", 0.0f, 0.0f), "ScreenFader");
    if (sprites != nullptr)
        level.SetReference(fader, "fadeTexture", sprites->GetFadeTexture());
    Object* music = level.MakeObject(Data::kMusicName, 0.0f, 0.0f);
    if (auto* source = static_cast<AudioSource*>(level.AddComponent(music, AudioSource::kClassID)))
    {
        if (audio != nullptr)
            source->SetClip(audio->Find("Music"));
        source->SetVolume(0.5f);
        source->SetLoop(true);
        source->SetPlayOnAwake(true);
    }
    level.Set(level.AddBehaviour(level.MakeObject("Level Progress", 0.0f, 0.0f), "LevelProgress"), "levelNumber",
              kLevel1Number);
    const bool mechanisms = AddGameLevel1Mechanisms(level, audio, sprites);
    level.Finish();
    return mechanisms && level.IsValid() && (sprites == nullptr || sprites->IsValid());
}
