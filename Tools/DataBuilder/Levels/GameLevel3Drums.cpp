// Level 3's third room: the drum lock's close-up zone and panel (two knobs with their buttons and the display
// piece they step, three drums of five tiles with their buttons, the colour check button), the panel's cursor,
// and the door that slides down once the drums read 1, 2 and 5.
#include <string>
#include <vector>

#include "Game/Puzzles/PuzzleData.h"
#include "Runtime/Audio/Core/Clip/AudioClip.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Physics2D/Core/Colliders/BoxCollider2D.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Tools/DataBuilder/Levels/GameLevel3Parts.h"
#include "Tools/DataBuilder/Levels/LevelBuilder.h"
#include "Tools/DataBuilder/Levels/LevelFields.h"

namespace level3_drums
{
namespace Data = Game::Data;

/// The close-up zone's centre and size, the panel's place while in close-up and while away.
constexpr float kZoneX = 15.5f;
constexpr float kZoneY = 0.5f;
constexpr float kPanelX = 15.5f;
constexpr float kPanelY = 0.8f;
constexpr float kAwayY = 20.0f;
/// The drums' columns and their tiles' rows, 1.15 apart from the top one at 2.3, as the lock steps them.
constexpr float kDrumX[3] = {-0.9f, 0.0f, 0.9f};
constexpr float kTileTopY = 2.3f;
constexpr float kTileStep = 1.15f;
/// The display piece's mount: its three positions (x 8.3 to 9.3 on its parent) fall above the drums.
constexpr float kMountX = -8.8f;
constexpr float kMountY = 3.6f;
constexpr float kDoorX = 19.0f;
} // namespace level3_drums

bool AddLevel3DrumRoom(const Level3Kit& kit)
{
    namespace D = level3_drums;
    LevelBuilder& level = kit.level;

    Object* panel = level.MakeObject("Drum Panel", D::kPanelX, D::kAwayY);
    MonoBehaviour* lock = level.AddBehaviour(panel, "DrumCombinationLock");
    Object* mount = level.MakeObject("Display Mount", D::kMountX, D::kMountY, panel);
    Object* piece = level.MakeObject("Display Piece", 8.8f, -0.09f, mount);
    level.Scale(piece, 0.8f, 0.3f);
    kit.Draw(piece, kit.block, 3);
    MonoBehaviour* display = level.AddBehaviour(piece, "StepDisplay");
    SetField(level, display, LEVEL_FIELD(StepDisplay, target), LevelBuilder::TransformOf(piece));

    std::vector<Object*> items;
    const char* const knobNames[2] = {D::Data::kKnobButtonA, D::Data::kKnobButtonB};
    for (int k = 0; k < 2; ++k)
    {
        Object* knob = level.MakeObject(knobNames[k], -2.2f, 1.5f - 1.2f * float(k), panel);
        level.Scale(knob, 0.7f, 0.7f);
        kit.Draw(knob, kit.tile, 3);
        kit.level.AddQuietSource(knob, kit.click);
        MonoBehaviour* button = level.AddBehaviour(knob, "KnobButton");
        SetField(level, button, LEVEL_FIELD(KnobButton, lock), lock);
        SetField(level, button, LEVEL_FIELD(KnobButton, display), display);
        level.SetReference(lock, k == 0 ? "knobA" : "knobB", LevelBuilder::TransformOf(knob));
        items.push_back(button);
    }
    for (int d = 0; d < 3; ++d)
        for (int j = 0; j < 5; ++j)
        {
            const int n = d * 5 + j;
            Object* tile = level.MakeObject(D::Data::kDrumTileNames[n], D::kDrumX[d], D::kTileTopY - D::kTileStep * float(j),
                                            panel);
            level.Scale(tile, 0.7f, 1.0f);
            kit.Draw(tile, kit.tile, 3);
            level.SetReference(lock, ("tile" + std::to_string(n)).c_str(), LevelBuilder::TransformOf(tile));
        }
    const char* const drumNames[3] = {D::Data::kDrumButtonA, D::Data::kDrumButtonB, D::Data::kDrumButtonC};
    for (int d = 0; d < 3; ++d)
    {
        Object* drum = level.MakeObject(drumNames[d], D::kDrumX[d], -3.0f, panel);
        level.Scale(drum, 0.5f, 0.5f);
        kit.Draw(drum, kit.block, 3);
        kit.level.AddQuietSource(drum, kit.click);
        MonoBehaviour* button = level.AddBehaviour(drum, "DrumWheelButton");
        SetField(level, button, LEVEL_FIELD(DrumWheelButton, lockPuzzle), lock);
        items.push_back(button);
    }

    // The door: its leaf (2.5 high) slides 2 down once opened, its box (the blocker) off at once.
    Object* doorFrame = level.MakeObject("Drum Door", D::kDoorX, 0.75f);
    kit.level.AddQuietSource(doorFrame, kit.thud);
    Object* leaf = level.MakeObject("Drum Door Leaf", 0.0f, 0.0f, doorFrame);
    level.Scale(leaf, 0.8f, 2.5f);
    kit.Draw(leaf, kit.block, 1);
    Object* blocker = level.AddComponent(leaf, BoxCollider2D::kClassID);
    MonoBehaviour* door = level.AddBehaviour(doorFrame, "SlideDoor");
    SetField(level, door, LEVEL_FIELD(SlideDoor, door), LevelBuilder::TransformOf(leaf));
    SetField(level, door, LEVEL_FIELD(SlideDoor, blocker), blocker);

    Object* zone = level.MakeObject("Drum Close-up", D::kZoneX, D::kZoneY);
    kit.Box(zone, true, 3.0f, 2.0f);
    MonoBehaviour* closeUp = level.AddBehaviour(zone, "PuzzleCloseUp");
    SetField(level, closeUp, LEVEL_FIELD(PuzzleCloseUp, viewObject), LevelBuilder::TransformOf(panel));
    SetField(level, closeUp, LEVEL_FIELD(PuzzleCloseUp, closeUpSpot),
             LevelBuilder::TransformOf(level.MakeObject("Drum Close-up Spot", D::kPanelX, D::kPanelY)));
    SetField(level, closeUp, LEVEL_FIELD(PuzzleCloseUp, exitSpot),
             LevelBuilder::TransformOf(level.MakeObject("Drum Exit Spot", D::kPanelX, D::kAwayY)));
    SetField(level, closeUp, LEVEL_FIELD(PuzzleCloseUp, lockPuzzle), lock);

    Object* checkObject = level.MakeObject("Drum Check", 2.2f, 0.8f, panel);
    level.Scale(checkObject, 0.6f, 0.6f);
    kit.Draw(checkObject, kit.tile, 3);
    // A press thuds until the check gives it the clip of its answer.
    kit.level.AddQuietSource(checkObject, kit.thud);
    MonoBehaviour* check = level.AddBehaviour(checkObject, "ColourCheckButton");
    SetField(level, check, LEVEL_FIELD(ColourCheckButton, lock), lock);
    SetField(level, check, LEVEL_FIELD(ColourCheckButton, lockPanel), closeUp);
    SetField(level, check, LEVEL_FIELD(ColourCheckButton, door), door);
    SetField(level, check, LEVEL_FIELD(ColourCheckButton, wrongColour), ColorRGBA{1.0f, 0.2f, 0.2f, 1.0f});
    SetField(level, check, LEVEL_FIELD(ColourCheckButton, rightColour), ColorRGBA{0.2f, 0.4f, 1.0f, 1.0f});
    SetField(level, check, LEVEL_FIELD(ColourCheckButton, neutralColour), ColorRGBA{1.0f, 1.0f, 1.0f, 1.0f});
    SetField(level, check, LEVEL_FIELD(ColourCheckButton, rightClip), kit.chime);
    SetField(level, check, LEVEL_FIELD(ColourCheckButton, wrongClip), kit.thud);
    items.push_back(check);

    Object* mark = level.MakeObject("Drum Cursor Mark", 0.0f, 0.0f, panel);
    kit.Draw(mark, kit.block, 2);
    MonoBehaviour* cursor = level.AddBehaviour(panel, "PanelCursor");
    SetField(level, cursor, LEVEL_FIELD(PanelCursor, controlLock),
             level.AddBehaviour(level.MakeObject("Drum Lock Controls", 0.0f, 0.0f), "ControlLock"));
    SetField(level, cursor, LEVEL_FIELD(PanelCursor, cursorMark), LevelBuilder::TransformOf(mark));
    SetField(level, cursor, LEVEL_FIELD(PanelCursor, items), items);
    SetField(level, cursor, LEVEL_FIELD(PanelCursor, owner), closeUp);
    SetField(level, cursor, LEVEL_FIELD(PanelCursor, playerId), int32_t(0));
    return level.IsValid();
}
