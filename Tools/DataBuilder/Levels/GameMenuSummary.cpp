// The menu scene's statistics screen, shown once the game is completed.
#include "Tools/DataBuilder/Levels/GameMenus.h"

#include <string>
#include <vector>

#include "Game/GameData.h"
#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Meshes/Sprites/Sprite.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Runtime/Text/Fonts/Font.h"
#include "Tools/DataBuilder/Levels/CanvasObjects.h"
#include "Tools/DataBuilder/Levels/LevelBuilder.h"
#include "Tools/DataBuilder/Levels/LevelFields.h"
#include "Tools/DataBuilder/Levels/LevelLabels.h"
#include "Tools/DataBuilder/Levels/LevelSprites.h"

namespace
{
/// The statistics canvas: 100 of its pixels to the unit, centred where the board hangs, drawn at the board's
/// sorting order (the placed trophy and cage draw over it).
constexpr float kCanvasPixelsPerUnit = 100.0f;
constexpr float kBoardX = 2.0f;
constexpr float kBoardY = 4.3f;
constexpr int32_t kBoardSortingOrder = 1;

/// An object of the statistics at (x, y), scaled, drawing `sprite` at `order` (nothing without sprites).
Object* AddSummaryPicture(LevelBuilder& level, LevelSprites* sprites, const char* name, float x, float y,
                          float scaleX, float scaleY, Sprite* sprite, int16_t order)
{
    Object* object = level.MakeObject(name, x, y);
    level.Scale(object, scaleX, scaleY);
    if (sprites != nullptr && sprite != nullptr)
        sprites->AddRenderer(object, sprite, order);
    return object;
}

/// A UI element of the statistics canvas over `width` by `height` units at the world point (x, y).
Object* MakeSummaryElement(LevelBuilder& level, Object* canvas, const char* name, float x, float y, float width,
                           float height)
{
    UIPlacement placement;
    placement.anchoredPosition = {(x - kBoardX) * kCanvasPixelsPerUnit, (y - kBoardY) * kCanvasPixelsPerUnit};
    placement.sizeDelta = {width * kCanvasPixelsPerUnit, height * kCanvasPixelsPerUnit};
    return MakeUIElement(level, name, placement, canvas);
}

/// An image of the statistics canvas drawing `sprite` over `width` by `height` units at the world point (x, y).
Object* AddSummaryImage(LevelBuilder& level, Object* canvas, const char* name, float x, float y, float width,
                        float height, Sprite* sprite)
{
    Object* element = MakeSummaryElement(level, canvas, name, x, y, width, height);
    if (element == nullptr)
        return nullptr;
    AddCanvasRenderer(level, element);
    if (MonoBehaviour* image = level.AddBehaviour(element, "Image", kEngineUIImage, kEngineUINamespace))
        level.SetReference(image, "m_Sprite", sprite);
    return element;
}

/// The counts' labels: light, outlined dark, in canvas units.
constexpr int32_t kCountFontSize = 60;
constexpr int32_t kMiddleCenter = 4;
constexpr ColorRGBA kCountColor{1.0f, 1.0f, 1.0f, 1.0f};
constexpr ColorRGBA kCountOutlineColor{0.0f, 0.0f, 0.0f, 1.0f};
constexpr Vector2f kCountOutlineDistance{4.0f, -4.0f};

/// A text of the statistics canvas over `width` by `height` units at the world point (x, y), empty until the
/// level's progress fills it, in the UI label font (none without sprites) with an outline; the text's element.
Object* AddSummaryCount(LevelBuilder& level, LevelSprites* sprites, Object* canvas, const char* name, float x,
                        float y, float width, float height, MonoBehaviour*& text)
{
    Object* element = MakeSummaryElement(level, canvas, name, x, y, width, height);
    if (element == nullptr)
        return nullptr;
    Object* font = sprites != nullptr ? LevelUILabelFont(*sprites) : nullptr;
    text = AddUIText(level, element, font, "", UITextStyle{kCountFontSize, kMiddleCenter, kCountColor});
    AddUIOutline(level, element, kCountOutlineColor, kCountOutlineDistance);
    return element;
}

/// The world canvas the board and its icons are images of, seen by the scene's main camera.
Object* AddSummaryCanvas(LevelBuilder& level)
{
    auto* cameraObject = static_cast<Quarn::GameObject*>(level.Find(Game::Data::kMainCameraName));
    Camera* camera = cameraObject != nullptr ? static_cast<Camera*>(cameraObject->FindComponentOfExactClass(Camera::kClassID)) : nullptr;
    return AddWorldCanvas(level, "Statistics Canvas", {kBoardX, kBoardY}, kCanvasPixelsPerUnit, camera, kBoardSortingOrder);
}
} // namespace

void AddGameMenuSummary(LevelBuilder& level, LevelSprites* sprites, const GameMenuPictures& pictures)
{
    // The board over the room, images on a world canvas: the deaths (the hero's picture, then its count) and
    // the collectibles (a coin, then its count), with a mark for each of the four levels; hidden until the
    // game is completed. The counts are outlined texts in the label font. Each image covers what the board's
    // pictures did: the tile 9 by 1.6 units, the hero (2 units of art) and the coin 1 unit square, the marks
    // 0.8 by 0.4.
    Object* canvas = AddSummaryCanvas(level);
    Object* board = AddSummaryImage(level, canvas, "Statistics Board", kBoardX, kBoardY, 9.0f, 1.6f, pictures.tile);
    Object* deathsIcon = AddSummaryImage(level, canvas, "Deaths Icon", -1.5f, 4.5f, 1.0f, 1.0f, pictures.hero);
    MonoBehaviour* deathsText = nullptr;
    Object* deathsCount = AddSummaryCount(level, sprites, canvas, "Deaths Count", -0.5f, 4.5f, 1.0f, 1.0f, deathsText);
    Object* coinIcon = AddSummaryImage(level, canvas, "Collectibles Icon", 1.5f, 4.5f, 1.0f, 1.0f, pictures.coin);
    MonoBehaviour* coinText = nullptr;
    Object* coinCount = AddSummaryCount(level, sprites, canvas, "Collectibles Count", 2.5f, 4.5f, 1.0f, 1.0f, coinText);
    std::vector<Object*> stats = {board, deathsIcon, deathsCount, coinIcon, coinCount};
    for (int i = 0; i < 4; ++i)
    {
        const std::string name = "Level Mark " + std::to_string(i + 1);
        stats.push_back(AddSummaryImage(level, canvas, name.c_str(), -1.5f + 1.5f * float(i), 3.8f, 0.8f, 0.4f,
                                        pictures.detail));
    }
    for (Object* stat : stats)
        level.KeepInactive(stat);

    // Waiting off screen: the trophy for the board's right end and the caged hero in its cage beyond it, the
    // end of the game; and the sign that stands where the board goes while the game is not yet completed.
    Object* trophy = AddSummaryPicture(level, sprites, "Trophy", -20.0f, 0.0f, 1.5f, 1.5f, pictures.coin, 3);
    Object* cagedHero = AddSummaryPicture(level, sprites, "Caged Hero", -20.0f, 0.0f, 0.5f, 0.5f, pictures.hero, 4);
    Object* cage = AddSummaryPicture(level, sprites, "Cage", -22.0f, 0.0f, 1.25f, 1.25f, pictures.door, 3);
    Object* trophyPlace = level.MakeObject("Trophy Place", 4.75f, 4.3f);
    Object* cagePlace = level.MakeObject("Cage Place", 7.9f, 4.3f);
    Object* sign = AddSummaryPicture(level, sprites, "Unfinished Sign", 2.0f, 4.3f, 2.0f, 2.0f, pictures.detail, 2);

    MonoBehaviour* progress = level.AddBehaviour(level.MakeObject("Level Progress", 0.0f, 0.0f), "LevelProgress");
    // The menu is no level: it raises no level count.
    SetField(level, progress, LEVEL_FIELD(LevelProgress, levelNumber), int32_t(0));
    SetField(level, progress, LEVEL_FIELD(LevelProgress, showSummary), true);
    SetField(level, progress, LEVEL_FIELD(LevelProgress, anchorA), LevelBuilder::TransformOf(trophyPlace));
    SetField(level, progress, LEVEL_FIELD(LevelProgress, anchorB), LevelBuilder::TransformOf(cagePlace));
    SetField(level, progress, LEVEL_FIELD(LevelProgress, placedA), LevelBuilder::TransformOf(trophy));
    SetField(level, progress, LEVEL_FIELD(LevelProgress, placedB), LevelBuilder::TransformOf(cagedHero));
    SetField(level, progress, LEVEL_FIELD(LevelProgress, placedC), LevelBuilder::TransformOf(cage));
    const char* const statFields[] = {"stat1", "stat2", "stat3", "stat4", "stat5", "stat6", "stat7", "stat8", "stat9"};
    for (size_t i = 0; i < stats.size(); ++i)
        level.SetReference(progress, statFields[i], stats[i]);
    SetField(level, progress, LEVEL_FIELD(LevelProgress, collectiblesText), coinText);
    SetField(level, progress, LEVEL_FIELD(LevelProgress, deathsText), deathsText);
    SetField(level, progress, LEVEL_FIELD(LevelProgress, hideWhenComplete), sign);
}
