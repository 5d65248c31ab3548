// Level 3's second room: the dial grid's close-up zone and panel (two dials, the 18 pins and the check button),
// the panel's cursor, and the door the check opens.
#include <string>
#include <vector>

#include "Game/Interactables/InteractableData.h"
#include "Runtime/Audio/Core/Clip/AudioClip.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Tools/DataBuilder/Levels/GameLevel3Parts.h"
#include "Tools/DataBuilder/Levels/LevelBuilder.h"
#include "Tools/DataBuilder/Levels/LevelFields.h"

namespace level3_dials
{
namespace Data = Game::Data;

/// The close-up zone's centre and size; the panel rests 20 above it until the player stands there.
constexpr float kZoneX = 10.0f;
constexpr float kZoneY = 0.5f;
constexpr float kZoneWidth = 3.0f;
// Taken about its centre, the zone spans x 8.5 to 11.5 and y -0.5 to 1.5, so it ends short of the
// door at x 13.
constexpr float kZoneHeight = 2.0f;
// An offset from the zone, the panel's parent: at rest the panel stands at y 20.5 in the level.
constexpr float kClosedPanelY = 20.0f;
/// The pins in a row above the dials, 0.3 apart; the even ones mirrored, so they shift down.
constexpr int kPins = 18;
constexpr float kPinSpacing = 0.3f;
constexpr float kPinRowY = 2.8f;
} // namespace level3_dials

// Builds from the outside in, since each behaviour is handed objects made before it: zone and
// panel, then grid and pins, dials, door, check button, and last the cursor, which needs the
// finished item list. Single steps are not checked here; the result is the level's validity at the
// end.
bool AddLevel3DialRoom(const Level3Kit& kit)
{
    namespace D = level3_dials;
    LevelBuilder& level = kit.level;

    Object* zone = level.MakeObject("Dial Close-up", D::kZoneX, D::kZoneY);
    kit.Box(zone, true, D::kZoneWidth, D::kZoneHeight);
    Object* panel = level.MakeObject("Dial Panel", 0.0f, D::kClosedPanelY, zone);
    MonoBehaviour* view = level.AddBehaviour(zone, "PuzzleView");
    SetField(level, view, LEVEL_FIELD(PuzzleView, view), LevelBuilder::TransformOf(panel));
    SetField(level, view, LEVEL_FIELD(PuzzleView, hiddenObjects), {});

    // The grid and the controls hang under the panel, so their positions are offsets from it and
    // they travel with it.
    Object* gridObject = level.MakeObject("Dial Grid", 0.0f, 0.0f, panel);
    MonoBehaviour* grid = level.AddBehaviour(gridObject, "DialGridDisplay");
    std::vector<Object*> pins;
    for (int c = 0; c < D::kPins; ++c)
    {
        // Centres the row on the grid: the middle index is 8.5, so the first pin falls at -8.5 *
        // 0.3 = -2.55 and the last at 2.55.
        const float x = (float(c) - float(D::kPins - 1) * 0.5f) * D::kPinSpacing;
        Object* pin = level.MakeObject(("Pin " + std::to_string(c + 1)).c_str(), x, D::kPinRowY, gridObject);
        level.Scale(pin, 0.2f, c % 2 == 0 ? 0.2f : -0.2f);
        kit.Draw(pin, kit.tile, 3);
        // The grid gets the pins' behaviours, not their game objects, in order from left to right.
        pins.push_back(level.AddBehaviour(pin, "GridPin"));
    }
    SetField(level, grid, LEVEL_FIELD(DialGridDisplay, pins), pins);

    std::vector<Object*> items;
    // An empty item list marks the first dial, which picks both its place and the grid's field;
    // the dial must therefore join the list only after both tests.
    for (const char* name : {"Dial A", "Dial B"})
    {
        Object* dialObject = level.MakeObject(name, items.empty() ? -1.5f : -0.3f, 1.6f, panel);
        level.Scale(dialObject, 0.8f, 0.8f);
        kit.Draw(dialObject, kit.tile, 3);
        kit.level.AddQuietSource(dialObject, kit.click);
        MonoBehaviour* dial = level.AddBehaviour(dialObject, "GridDial");
        SetField(level, dial, LEVEL_FIELD(GridDial, grid), grid);
        level.SetReference(grid, items.empty() ? "dialA" : "dialB", dial);
        items.push_back(dial);
    }

    // Made before the check button, which takes it as the target of its message.
    Object* door = kit.Door("Dial Door", 13.0f);
    Object* checkObject = level.MakeObject("Dial Check", 1.0f, 1.6f, panel);
    level.Scale(checkObject, 0.6f, 0.6f);
    kit.Draw(checkObject, kit.block, 3);
    kit.level.AddQuietSource(checkObject);
    MonoBehaviour* check = level.AddBehaviour(checkObject, "GridCheckButton");
    SetField(level, check, LEVEL_FIELD(GridCheckButton, grid), grid);
    SetField(level, check, LEVEL_FIELD(GridCheckButton, panel), panel);
    SetField(level, check, LEVEL_FIELD(GridCheckButton, clips), {kit.chime});
    SetField(level, check, LEVEL_FIELD(GridCheckButton, targets), {door});
    SetField(level, check, LEVEL_FIELD(GridCheckButton, messages), {D::Data::kDoorToggleMessage});
    // The check goes in last, so the cursor's items run left to right: -1.5, -0.3, then 1.0.
    items.push_back(check);

    Object* mark = level.MakeObject("Dial Cursor Mark", 0.0f, 0.0f, panel);
    level.Scale(mark, 0.5f, 0.5f);
    kit.Draw(mark, kit.block, 2);
    MonoBehaviour* cursor = level.AddBehaviour(panel, "GridCursor");
    // The lock sits on an object of its own, outside the panel.
    SetField(level, cursor, LEVEL_FIELD(GridCursor, controlLock),
             level.AddBehaviour(level.MakeObject("Dial Lock", 0.0f, 0.0f), "ControlLock"));
    SetField(level, cursor, LEVEL_FIELD(GridCursor, cursorMark), LevelBuilder::TransformOf(mark));
    SetField(level, cursor, LEVEL_FIELD(GridCursor, items), items);
    SetField(level, cursor, LEVEL_FIELD(GridCursor, owner), view);
    SetField(level, cursor, LEVEL_FIELD(GridCursor, playerId), int32_t(0));
    return level.IsValid();
}
