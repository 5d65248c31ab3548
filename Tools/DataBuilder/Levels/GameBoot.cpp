#include "Tools/DataBuilder/Levels/GameBoot.h"

#include "Game/GameData.h"
#include "Game/Progress/ProgressData.h"
#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/HierarchyQueries.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Tools/DataBuilder/Levels/LevelBuilder.h"
#include "Tools/DataBuilder/Levels/LevelFields.h"
#include "Tools/DataBuilder/Levels/LevelSprites.h"

namespace
{
/// Pictures of the game's art, by their index among its textures.
constexpr size_t kBootAtlas = 0;
constexpr size_t kBootHero = 1;
constexpr size_t kBootCoin = 2;
} // namespace

void AddGameAchievements(LevelBuilder& level)
{
    level.AddBehaviour(level.MakeObject(Game::Data::kAchievementsName, 0.0f, 0.0f), "OnlineCenterAchievements");
}

bool BuildGameBoot(LevelBuilder& level, LevelSprites* sprites)
{
    namespace Data = Game::Data;
    AddGameAchievements(level);

    // A still camera over a night-blue screen.
    Object* cameraObject = level.MakeObject(Data::kMainCameraName, 0.0f, 0.0f, nullptr, 0, -10.0f);
    static_cast<Quarn::GameObject*>(cameraObject)->SetTag(Quarn::kMainCameraTag);
    if (auto* camera = static_cast<Camera*>(level.AddComponent(cameraObject, Camera::kClassID)))
    {
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(4.0f);
        camera->SetClearFlags(2);
        camera->SetBackgroundColor(ColorRGBA{0.08f, 0.10f, 0.22f, 1.0f});
    }

    // The splash: the hero (found by the group by name), a row of ground under it (found by name too) and a
    // coin beside it. The timed load hides the ground and the coin, then loads the first level.
    Object* splash = level.MakeObject("Boot Splash", 0.0f, 0.0f);
    Object* hero = level.MakeObject(Data::kGroupObject1Name, 0.0f, 0.5f, splash);
    Object* ground = level.MakeObject(Data::kGroupObject2Name, 0.0f, -1.0f, splash);
    level.Scale(ground, 6.0f, 1.0f);
    Object* coin = level.MakeObject("Boot Coin", 2.0f, 0.5f, splash);
    if (sprites != nullptr)
    {
        sprites->AddRenderer(hero, sprites->Cut("Boot Hero", kBootHero, 0, 0, 64, 64), 1);
        sprites->AddRenderer(ground, sprites->Cut("Boot Ground Tile", kBootAtlas, 192, 0, 32, 32), 0);
        sprites->AddRenderer(coin, sprites->Cut("Boot Coin", kBootCoin, 0, 0, 32, 32), 1);
    }
    SetField(level, level.AddBehaviour(splash, "ObjectGroup"), LEVEL_FIELD(ObjectGroup, object3), coin);
    SetField(level, level.AddBehaviour(splash, "TimedSceneLoad"), LEVEL_FIELD(TimedSceneLoad, sceneName),
             Data::kLevelScenes[0]);
    level.Finish();
    return level.IsValid() && (sprites == nullptr || sprites->IsValid());
}
