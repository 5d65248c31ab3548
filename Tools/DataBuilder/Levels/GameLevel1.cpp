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
#include "Tools/DataBuilder/Levels/GamePlayer.h"
#include "Tools/DataBuilder/Levels/LevelBuilder.h"
#include "Tools/DataBuilder/Levels/LevelSprites.h"

namespace
{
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

    Object* player = AddGamePlayer(level, audio, sprites, hero);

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
    AddGameFader(level, sprites);
    AddGameMusic(level, audio);
    level.Set(level.AddBehaviour(level.MakeObject("Level Progress", 0.0f, 0.0f), "LevelProgress"), "levelNumber",
              kLevel1Number);
    const bool mechanisms = AddGameLevel1Mechanisms(level, audio, sprites);
    level.Finish();
    return mechanisms && level.IsValid() && (sprites == nullptr || sprites->IsValid());
}
