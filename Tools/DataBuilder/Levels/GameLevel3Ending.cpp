// Level 3's end: the capture trap across the way, its cage point, the cage it shows, and the end menu, shown
// four seconds after the capture: an overlay canvas with a "Play again" button (a scene trigger loading level 0)
// and a "Title" button (the title loader), the first selected as it shows.
#include "Game/GameData.h"
#include "Game/Hazards/HazardData.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Runtime/Text/Fonts/Font.h"
#include "Tools/DataBuilder/Levels/CanvasObjects.h"
#include "Tools/DataBuilder/Levels/LevelLabels.h"
#include "Tools/DataBuilder/Levels/UIControlObjects.h"
#include "Tools/DataBuilder/Levels/GameLevel3Parts.h"
#include "Tools/DataBuilder/Levels/GameUIEvents.h"
#include "Tools/DataBuilder/Levels/LevelBuilder.h"
#include "Tools/DataBuilder/Levels/LevelFields.h"

namespace level3_ending
{
namespace Data = Game::Data;

constexpr float kTrapX = 47.0f;

/// The end menu's canvas draws over the HUD.
constexpr int32_t kEndMenuSortingOrder = 20;
/// The two buttons side by side in the lower part of the screen, in reference units from its centre.
constexpr Vector2f kButtonSize{300.0f, 80.0f};
constexpr Vector2f kPlayAgainCentre{-180.0f, -200.0f};
constexpr Vector2f kTitleCentre{180.0f, -200.0f};
constexpr int32_t kLabelFontSize = 36;

/// The end menu's canvas with its buttons and its event system, hidden until the capture shows it.
Object* AddEndMenu(LevelBuilder& level, LevelSprites* sprites, Object* cameraObject)
{
    Object* menu = AddScreenCanvas(level, "End Menu", kEndMenuSortingOrder);
    if (menu == nullptr)
        return nullptr;
    // What the buttons run: a scene trigger to level 0 and the title loader, on objects of their own.
    Object* again = level.MakeUIObject("Play Again Trigger", menu);
    MonoBehaviour* trigger = level.AddBehaviour(again, "SceneTrigger");
    SetField(level, trigger, LEVEL_FIELD(SceneTrigger, sceneName), Data::kLevelScenes[0]);
    MonoBehaviour* title = level.AddBehaviour(level.MakeUIObject("Title Loader", menu), "TitleLoader");
    UIControlLook look;
    look.font = sprites != nullptr ? LevelUILabelFont(*sprites) : nullptr;
    look.fontSize = kLabelFontSize;
    MakeUIButton(level, menu, "Play Again", CentredUIPlacement(kPlayAgainCentre, kButtonSize), look, "Play again", trigger,
                 "LoadScene");
    MakeUIButton(level, menu, "Title", CentredUIPlacement(kTitleCentre, kButtonSize), look, "Title", title, "LoadTitle");
    // Its event system wakes with it, for the menu's controls.
    AddUIEventSystem(level, menu, cameraObject);
    level.KeepInactive(menu);
    return menu;
}
} // namespace level3_ending

bool AddLevel3Ending(const Level3Kit& kit, Object* cameraObject)
{
    namespace E = level3_ending;
    LevelBuilder& level = kit.level;

    Object* trapObject = level.MakeObject("Capture Trap", E::kTrapX, 0.5f);
    kit.Box(trapObject, true, 1.0f, 2.0f);
    level.MakeObject(E::Data::kCagePointChild, 0.5f, -0.5f, trapObject);
    Object* cage = level.MakeObject("Cage", E::kTrapX + 0.5f, 0.0f);
    level.Scale(cage, 1.2f, 1.2f);
    kit.Draw(cage, kit.block, 2);
    level.KeepInactive(cage);

    Object* menu = E::AddEndMenu(level, kit.sprites, cameraObject);

    MonoBehaviour* trap = level.AddBehaviour(trapObject, "CaptureTrap");
    SetField(level, trap, LEVEL_FIELD(CaptureTrap, endMenu), menu);
    SetField(level, trap, LEVEL_FIELD(CaptureTrap, capturedObject), cage);
    SetField(level, trap, LEVEL_FIELD(CaptureTrap, zoomTarget), cameraObject);
    return level.IsValid();
}
