#include "Tools/DataBuilder/Levels/GameMenus.h"

#include <string>
#include <vector>

#include "Game/GameData.h"
#include "Game/Menus/MenuData.h"
#include "Game/Progress/ProgressData.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Audio/Core/Clip/AudioClip.h"
#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/HierarchyQueries.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Physics2D/Core/Bodies/Rigidbody2D.h"
#include "Runtime/Physics2D/Core/Colliders/BoxCollider2D.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Runtime/Text/Fonts/Font.h"
#include "Tools/DataBuilder/GameAudio.h"
#include "Tools/DataBuilder/Levels/CanvasObjects.h"
#include "Tools/DataBuilder/Levels/GamePlayer.h"
#include "Tools/DataBuilder/Levels/GameUIEvents.h"
#include "Tools/DataBuilder/Levels/LevelBuilder.h"
#include "Tools/DataBuilder/Levels/LevelFields.h"
#include "Tools/DataBuilder/Levels/LevelLabels.h"
#include "Tools/DataBuilder/Levels/LevelSelectBanner.h"
#include "Tools/DataBuilder/Levels/LevelSprites.h"
#include "Tools/DataBuilder/Levels/LevelTiles.h"

namespace
{
namespace Data = Game::Data;

/// Pictures of the game's art, by their index among its textures.
constexpr size_t kMenuAtlas = 0;
constexpr size_t kMenuHero = 1;
constexpr size_t kMenuCoin = 2;

/// A station of the room at x: a marker above it, shown while the player is away, and a zone in front that
/// sends `message` to `target` on the action.
void AddStation(LevelBuilder& level, LevelSprites* sprites, const GameAudioClips* audio, Sprite* marker,
                const char* name, float x, Object* target, const char* message)
{
    Object* idle = level.MakeObject((std::string(name) + " Marker").c_str(), x, 2.0f);
    level.Scale(idle, 0.5f, 0.5f);
    if (sprites != nullptr)
        sprites->AddRenderer(idle, marker, 2);
    Object* zone = level.MakeObject((std::string(name) + " Zone").c_str(), x, 0.5f);
    level.Scale(zone, 1.0f, 2.0f);
    if (auto* box = static_cast<BoxCollider2D*>(level.AddComponent(zone, BoxCollider2D::kClassID)))
        box->SetIsTrigger(true);
    level.AddQuietSource(zone);
    MonoBehaviour* use = level.AddBehaviour(zone, "ActionInteractable");
    SetField(level, use, LEVEL_FIELD(ActionInteractable, target), target);
    SetField(level, use, LEVEL_FIELD(ActionInteractable, idleMarker), idle);
    SetField(level, use, LEVEL_FIELD(ActionInteractable, controlLockObject), level.Find("Control Lock"));
    SetField(level, use, LEVEL_FIELD(ActionInteractable, message), message);
    // The zone plays its clips on entry, exit and use.
    if (audio != nullptr)
    {
        SetField(level, use, LEVEL_FIELD(ActionInteractable, useSound), audio->Find("Coin"));
        SetField(level, use, LEVEL_FIELD(ActionInteractable, zoneSound), audio->Find("Coin"));
    }
}
} // namespace

Object* AddMenuCamera(LevelBuilder& level, float x, float y, ColorRGBA background)
{
    Object* cameraObject = level.MakeObject(Data::kMainCameraName, x, y, nullptr, 0, -10.0f);
    static_cast<Quarn::GameObject*>(cameraObject)->SetTag(Quarn::kMainCameraTag);
    if (auto* camera = static_cast<Camera*>(level.AddComponent(cameraObject, Camera::kClassID)))
    {
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(4.0f);
        camera->SetClearFlags(2);
        camera->SetBackgroundColor(background);
    }
    return cameraObject;
}

bool BuildGameMenu(LevelBuilder& level, const GameAudioClips* audio, LevelSprites* sprites)
{
    Sprite* tile = sprites != nullptr ? sprites->Cut("Menu Ground Tile", kMenuAtlas, 192, 0, 32, 32) : nullptr;
    Sprite* crate = sprites != nullptr ? sprites->Cut("Menu Door", kMenuAtlas, 32, 32, 32, 32) : nullptr;
    Sprite* hero = sprites != nullptr ? sprites->Cut("Menu Hero", kMenuHero, 0, 0, 64, 64) : nullptr;
    Sprite* coin = sprites != nullptr ? sprites->Cut("Menu Marker", kMenuCoin, 0, 0, 32, 32) : nullptr;
    Sprite* detail = sprites != nullptr ? sprites->Cut("Menu Detail", kMenuAtlas, 128, 16, 32, 16) : nullptr;

    // The room's floor from x = -6 to 10, its top at y = -0.5.
    AddTiledSlab(level, sprites, tile, "Ground", -6.0f, 16.0f, -0.5f);

    GamePlayerOptions playerOptions;
    playerOptions.pictureOrder = 3;
    AddGamePlayer(level, audio, sprites, hero, playerOptions);
    AddMenuCamera(level, 2.0f, 1.5f, ColorRGBA{0.20f, 0.16f, 0.30f, 1.0f});
    AddGameFader(level, sprites);

    // Left of the start: the progress menu's post continues at the furthest level reached.
    Object* progress = level.MakeObject("Progress Menu", -2.5f, 0.5f);
    level.Scale(progress, 0.5f, 2.0f);
    level.AddQuietSource(progress, audio != nullptr ? audio->Find("Coin") : nullptr);
    SetField(level, level.AddBehaviour(progress, "ProgressMenu"), LEVEL_FIELD(ProgressMenu, fallbackScene),
             Data::kLevelScenes[0]);
    if (sprites != nullptr)
        sprites->AddRenderer(progress, tile, 1);
    AddStation(level, sprites, audio, coin, "Continue", -2.5f, progress, "PressButton");

    // Left of the post: the options' door; right of the start: the level select's door, then the first level's
    // (named as in the door table).
    const struct
    {
        std::string name;
        const char* sceneName;
        float x;
    } doors[] = {{Data::kOptionsDoorName, Data::kOptionsScene, -4.5f},
                 {Data::kLevelSelectDoorName, Data::kLevelSelectScene, 2.5f},
                 {std::string(Data::kLevelDoorPrefix) + "1", nullptr, 5.5f}};
    for (const auto& entry : doors)
    {
        Object* door = level.MakeObject(entry.name.c_str(), entry.x, 0.5f);
        level.Scale(door, 1.0f, 2.0f);
        level.AddQuietSource(door, audio != nullptr ? audio->Find("Coin") : nullptr);
        // Its animator has no controller yet: the open trigger plays nothing.
        level.AddComponent(door, Animator::kClassID);
        MonoBehaviour* sceneDoor = level.AddBehaviour(door, "SceneDoor");
        if (entry.sceneName != nullptr)
            SetField(level, sceneDoor, LEVEL_FIELD(SceneDoor, sceneName), entry.sceneName);
        if (sprites != nullptr)
            sprites->AddRenderer(door, crate, 1);
        AddStation(level, sprites, audio, coin, entry.name.c_str(), entry.x, door, "Enter");
    }
    AddGameMenuSummary(level, sprites, GameMenuPictures{tile, crate, hero, coin, detail});
    level.Finish();
    return level.IsValid() && (sprites == nullptr || sprites->IsValid());
}

namespace
{
/// The level numbers' world canvas: 100 of its pixels to the unit, centred on the row of items, drawn over them.
constexpr float kNumbersPixelsPerUnit = 100.0f;
constexpr int32_t kNumbersSortingOrder = 4;
/// Each number's label under its item, light outlined dark.
constexpr float kNumberBelowItem = 1.9f;
constexpr Vector2f kNumberSize{100.0f, 60.0f};
constexpr int32_t kNumberFontSize = 48;
constexpr int32_t kNumberAlignment = 4; ///< middle centre
constexpr ColorRGBA kNumberColor{1.0f, 1.0f, 1.0f, 1.0f};
constexpr ColorRGBA kNumberOutlineColor{0.0f, 0.0f, 0.0f, 1.0f};
constexpr Vector2f kNumberOutlineDistance{3.0f, -3.0f};

/// The world canvas of the level numbers, seen by `cameraObject`'s camera; null (the level invalid) on failure.
Object* AddLevelNumbersCanvas(LevelBuilder& level, Object* cameraObject)
{
    auto* camera = static_cast<Camera*>(static_cast<Quarn::GameObject*>(cameraObject)->FindComponentOfExactClass(Camera::kClassID));
    return AddWorldCanvas(level, "Level Numbers", {0.0f, 0.0f}, kNumbersPixelsPerUnit, camera, kNumbersSortingOrder);
}

/// The number of the item at (x, y) on the canvas, a UI text in the label font (none without sprites); the text.
MonoBehaviour* AddLevelNumber(LevelBuilder& level, LevelSprites* sprites, Object* canvas, int number, float x, float y)
{
    UIPlacement placement;
    placement.anchoredPosition = {x * kNumbersPixelsPerUnit, (y - kNumberBelowItem) * kNumbersPixelsPerUnit};
    placement.sizeDelta = kNumberSize;
    const std::string name = "Level Number " + std::to_string(number);
    Object* element = MakeUIElement(level, name.c_str(), placement, canvas);
    if (element == nullptr)
        return nullptr;
    Object* font = sprites != nullptr ? LevelUILabelFont(*sprites) : nullptr;
    MonoBehaviour* text = AddUIText(level, element, font, std::to_string(number).c_str(),
                                    UITextStyle{kNumberFontSize, kNumberAlignment, kNumberColor});
    AddUIOutline(level, element, kNumberOutlineColor, kNumberOutlineDistance);
    return text;
}
} // namespace

bool BuildGameLevelSelect(LevelBuilder& level, const GameAudioClips* audio, LevelSprites* sprites, int levelCount)
{
    Sprite* crate = sprites != nullptr ? sprites->Cut("Level Select Item", kMenuAtlas, 32, 32, 32, 32) : nullptr;
    Sprite* coin = sprites != nullptr ? sprites->Cut("Level Select Lock", kMenuCoin, 0, 0, 32, 32) : nullptr;
    Sprite* tile = sprites != nullptr ? sprites->Cut("Level Select Detail", kMenuAtlas, 128, 16, 32, 16) : nullptr;
    Sprite* hero = sprites != nullptr ? sprites->Cut("Level Select Cursor", kMenuHero, 0, 0, 64, 64) : nullptr;
    AudioClip* click = audio != nullptr ? audio->Find("Coin") : nullptr;
    Object* cameraObject = AddMenuCamera(level, 0.0f, 0.0f, ColorRGBA{0.12f, 0.28f, 0.24f, 1.0f});
    // Pointers reach the items through the UI event system: each item's trigger box is what the camera's
    // raycaster hits.
    AddUIEventSystem(level, level.MakeObject("EventSystem", 0.0f, 0.0f), cameraObject);
    // The banner across the top, with its badge, in the camera's GUI layer.
    const bool banner = AddLevelSelectBanner(level, sprites, cameraObject);

    // One item per level in a row, three units apart and centred; each with its lock icon and the icon's
    // detail above it, and its number below it on the numbers' canvas.
    std::vector<Object*> items;
    const int count = levelCount < 1 ? 1 : levelCount;
    Object* numbers = AddLevelNumbersCanvas(level, cameraObject);
    for (int i = 0; i < count; ++i)
    {
        const std::string name = "Level Item " + std::to_string(i + 1);
        const float x = (float(i) - float(count - 1) * 0.5f) * 3.0f;
        constexpr float kItemY = -0.5f;
        Object* item = level.MakeObject(name.c_str(), x, kItemY);
        MonoBehaviour* number = AddLevelNumber(level, sprites, numbers, i + 1, x, kItemY);
        level.Scale(item, 2.0f, 2.0f);
        if (sprites != nullptr)
            sprites->AddRenderer(item, crate, 1);
        if (auto* box = static_cast<BoxCollider2D*>(level.AddComponent(item, BoxCollider2D::kClassID)))
            box->SetIsTrigger(true);
        level.AddQuietSource(item, click);
        // Its animator has no controller yet: the choose trigger plays nothing.
        level.AddComponent(item, Animator::kClassID);
        MonoBehaviour* choice = level.AddBehaviour(item, "LevelItem");
        SetField(level, choice, LEVEL_FIELD(LevelItem, levelNumber), int32_t(i + 1));
        SetField(level, choice, LEVEL_FIELD(LevelItem, numberLabel), number);
        // A tap or a click on the item chooses it through its button. The keys and the pad move the level
        // select's own cursor, so the button takes no part in navigation (and a press selects nothing).
        AddUIButton(level, item, choice, "ChooseThis", UINavigation::None);
        Object* icon = level.MakeObject("Lock Icon", 0.0f, 0.0f, item);
        level.Scale(icon, 0.5f, 0.5f);
        Object* detail = level.MakeObject(Data::kLockIconDetailName, 0.0f, -1.0f, icon);
        if (sprites != nullptr)
        {
            sprites->AddRenderer(icon, coin, 2);
            sprites->AddRenderer(detail, tile, 2);
        }
        level.AddBehaviour(icon, "LevelLockIcon");
        items.push_back(LevelBuilder::TransformOf(item));
    }

    // The cursor takes the chosen item's place; its picture stands above the item.
    Object* cursor = level.MakeObject("Cursor", 0.0f, 0.0f);
    Object* picture = level.MakeObject("Cursor Picture", 0.0f, 1.75f, cursor);
    level.Scale(picture, 0.75f, 0.75f);
    if (sprites != nullptr)
        sprites->AddRenderer(picture, hero, 3);
    Object* menu = level.MakeObject("Level Select", 0.0f, 0.0f);
    level.AddQuietSource(menu, click);
    MonoBehaviour* select = level.AddBehaviour(menu, "LevelSelectMenu");
    SetField(level, select, LEVEL_FIELD(LevelSelectMenu, cursor), LevelBuilder::TransformOf(cursor));
    SetField(level, select, LEVEL_FIELD(LevelSelectMenu, items), items);
    level.Finish();
    return banner && level.IsValid() && (sprites == nullptr || sprites->IsValid());
}
