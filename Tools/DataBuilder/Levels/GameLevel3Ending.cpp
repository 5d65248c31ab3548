// Level 3's end: the capture trap across the way, its cage point, the cage it shows, and the end menu with
// its button, shown four seconds after the capture.
#include "Game/Hazards/HazardData.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Tools/DataBuilder/Levels/GameLevel3Parts.h"
#include "Tools/DataBuilder/Levels/GameUIEvents.h"
#include "Tools/DataBuilder/Levels/LevelBuilder.h"
#include "Tools/DataBuilder/Levels/LevelFields.h"

namespace level3_ending
{
namespace Data = Game::Data;

constexpr float kTrapX = 47.0f;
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

    // The end menu: not drawn until the UI draws its controls, its button selected once shown.
    Object* menu = level.MakeObject("End Menu", 0.0f, 0.0f);
    level.AddBehaviour(menu, "Button", "QuarnEngine.dll", "QuarnEngine.UI");
    // Its event system wakes with it, for the menu's controls.
    AddUIEventSystem(level, menu, cameraObject);
    level.KeepInactive(menu);

    MonoBehaviour* trap = level.AddBehaviour(trapObject, "CaptureTrap");
    SetField(level, trap, LEVEL_FIELD(CaptureTrap, endMenu), menu);
    SetField(level, trap, LEVEL_FIELD(CaptureTrap, capturedObject), cage);
    SetField(level, trap, LEVEL_FIELD(CaptureTrap, zoomTarget), cameraObject);
    return level.IsValid();
}
