/*
 * Builds the objects of the six-switch room and ties them together through their behaviours'
 * serialized fields; the puzzle itself runs later, in those behaviours. The small helpers cut a
 * tile, give an object its picture or trigger box, and assemble the door, while the main function
 * makes the objects and connects them. Creation order matters, because a field can only be set to
 * an object that already exists: lamps and switches come before the toggles that refer to them,
 * and the door and bolt before the puzzle. Missing audio or sprites leave clips and pictures out,
 * but the same objects and links are still made.
 */
#include "Tools/DataBuilder/Levels/GameLevel2Switches.h"

#include <string>
#include <vector>

#include "Game/GameData.h"
#include "Game/Interactables/InteractableData.h"
#include "Game/Puzzles/PuzzleData.h"
#include "Runtime/Audio/Core/Clip/AudioClip.h"
#include "Runtime/Meshes/Sprites/SpriteRenderer.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Physics2D/Core/Bodies/Rigidbody2D.h"
#include "Runtime/Physics2D/Core/Colliders/BoxCollider2D.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Tools/DataBuilder/GameAudio.h"
#include "Tools/DataBuilder/Levels/LevelBuilder.h"
#include "Tools/DataBuilder/Levels/LevelFields.h"
#include "Tools/DataBuilder/Levels/LevelSprites.h"

namespace
{
namespace Data = Game::Data;

// The count is tied to the six names, the 3.5 midpoint in the layout and the numbered indicator
// fields, so those must change with it. A larger value alone would read past the end of the name
// array.
constexpr int kSwitchCount = 6;
constexpr float kSwitchSpacing = 0.7f;

/// A tile of the art's atlas (by index, eight a row) cut once per name.
Sprite* SwitchRoomTile(LevelSprites* sprites, const char* name, int index)
{
    // The column is the remainder and the row the whole quotient, each times 32 pixels. Index 42
    // gives column 2, row 5, so the cut starts at (64, 160). The division has to stay in integers,
    // before the cast, or the row would become fractional.
    return sprites != nullptr ? sprites->Cut(name, 0, float(index % 8) * 32.0f, float(index / 8) * 32.0f, 32.0f, 32.0f)
                              : nullptr;
}

/// The sprite on the object at the sorting order, scaled to `width` by `height` units by the object.
void SwitchRoomPicture(LevelBuilder& level, LevelSprites* sprites, Object* on, Sprite* sprite, float width,
                       float height, int16_t order)
{
    // The scale is applied even without sprites, since the door leaf and the exit also take the
    // size of their collider from it. It reaches the object's children too, so the panel's
    // backdrop is an object of its own rather than a picture on the panel.
    level.Scale(on, width, height);
    if (sprites != nullptr)
        sprites->AddRenderer(on, sprite, order);
    else
        level.AddComponent(on, SpriteRenderer::kClassID);
}

/// A trigger box of the object's own size.
void SwitchRoomTrigger(LevelBuilder& level, Object* gameObject)
{
    // Being a trigger, the box reports the player's entry without blocking the way.
    if (auto* box = static_cast<BoxCollider2D*>(level.AddComponent(gameObject, BoxCollider2D::kClassID)))
        box->SetIsTrigger(true);
}

/// The sliding door at x 37: a leaf 4 high on the ground that slides up by 4, and the bolt across it that the
/// solved panel removes.
Object* AddSwitchRoomDoor(LevelBuilder& level, LevelSprites* sprites, Object* thud, Object*& bolt)
{
    // The frame stays put and carries the door's behaviour, while only the leaf below it moves.
    // Child positions are relative to the frame.
    Object* frame = level.MakeObject("Switch Door", 37.0f, 0.0f);
    level.AddQuietSource(frame);
    Object* leaf = level.MakeObject(Data::kDoorChild, 0.0f, 1.5f, frame);
    // A kinematic body is moved by script alone: gravity does not pull the leaf down and the
    // player cannot push it.
    if (auto* body = static_cast<Rigidbody2D*>(level.AddComponent(leaf, Rigidbody2D::kClassID)))
        body->SetIsKinematic(true);
    level.AddComponent(leaf, BoxCollider2D::kClassID);
    SwitchRoomPicture(level, sprites, leaf, SwitchRoomTile(sprites, "Level 2 Door", 42), 0.8f, 4.0f, 1);
    // The closed marker matches the leaf's starting place, where a leaf 4 high centred on 1.5
    // spans y -0.5 to 3.5. The open marker is 4 higher, so the raised leaf spans 3.5 to 7.5 and
    // clears the whole doorway.
    Object* closed = level.MakeObject(Data::kMarkerAChild, 0.0f, 1.5f, frame);
    Object* open = level.MakeObject(Data::kMarkerBChild, 0.0f, 5.5f, frame);
    MonoBehaviour* door = level.AddBehaviour(frame, "SlidingDoor");
    SetField(level, door, LEVEL_FIELD(SlidingDoor, markerA), closed);
    SetField(level, door, LEVEL_FIELD(SlidingDoor, markerB), open);
    SetField(level, door, LEVEL_FIELD(SlidingDoor, moveSound), thud);
    // The bolt is not a child of the frame, so the leaf does not carry it along. It is 1.2 wide
    // against the leaf's 0.8 and one sorting order higher, so it shows 0.2 beyond each side.
    bolt = level.MakeObject("Switch Door Bolt", 37.0f, 0.5f);
    SwitchRoomPicture(level, sprites, bolt, SwitchRoomTile(sprites, "Level 2 Bolt", 48), 1.2f, 0.3f, 2);
    return frame;
}
} // namespace

bool AddLevel2SwitchRoom(LevelBuilder& level, const GameAudioClips* audio, LevelSprites* sprites)
{
    // The lock must already be in the level when this runs; without it nothing of the room is
    // made.
    Object* lock = level.Find("Control Lock");
    if (lock == nullptr)
        return false;
    AudioClip* coin = audio != nullptr ? audio->Find("Coin") : nullptr;
    AudioClip* jump = audio != nullptr ? audio->Find("Jump") : nullptr;
    Object* thud = audio != nullptr ? audio->Find("Thud") : nullptr;

    // The panel hangs above the console, hidden until the control panel shows it.
    Object* panel = level.MakeObject("Switch Panel", 33.0f, 2.2f);
    level.KeepInactive(panel);
    level.AddQuietSource(panel, coin);
    SwitchRoomPicture(level, sprites, level.MakeObject("Backdrop", 0.0f, 0.25f, panel),
                      SwitchRoomTile(sprites, "Level 2 Panel", 63), 4.6f, 1.5f, 3);
    std::vector<Object*> lamps, slots, switches;
    Sprite* lampArt = SwitchRoomTile(sprites, "Level 2 Lamp", 27);
    Sprite* switchArt = SwitchRoomTile(sprites, "Level 2 Switch", 29);
    for (int n = 1; n <= kSwitchCount; ++n)
    {
        // Centres the row on the panel, 3.5 being the middle of 1 to 6. Switch 1 lands at -1.75
        // and switch 6 at 1.75, inside the backdrop's half width of 2.3.
        const float x = (float(n) - 3.5f) * kSwitchSpacing;
        Object* lamp = level.MakeObject(("Lamp " + std::to_string(n)).c_str(), x, 0.55f, panel);
        SwitchRoomPicture(level, sprites, lamp, lampArt, 0.4f, 0.4f, 5);
        // Each lamp starts dark on its own account, so showing the panel does not light it.
        level.KeepInactive(lamp);
        lamps.push_back(lamp);
        const char* names[] = {Data::kSwitchName1, Data::kSwitchName2, Data::kSwitchName3,
                               Data::kSwitchName4, Data::kSwitchName5, Data::kSwitchName6};
        Object* button = level.MakeObject(names[n - 1], x, 0.0f, panel);
        SwitchRoomPicture(level, sprites, button, switchArt, 0.5f, 0.5f, 5);
        level.AddQuietSource(button, jump);
        switches.push_back(button);
        // Slots and switches are filled in the same pass, so an index means the same switch in
        // both lists.
        slots.push_back(LevelBuilder::TransformOf(button));
    }
    Object* cursor = level.MakeObject("Switch Cursor", 0.0f, 0.0f, panel);
    // Order 4 puts the cursor over the backdrop and under the switches. At 0.62 against their 0.5
    // it shows as a rim 0.06 wide around the chosen one.
    SwitchRoomPicture(level, sprites, cursor, SwitchRoomTile(sprites, "Level 2 Switch Cursor", 47), 0.62f, 0.62f, 4);

    Object* bolt = nullptr;
    Object* door = AddSwitchRoomDoor(level, sprites, thud, bolt);
    MonoBehaviour* puzzle = level.AddBehaviour(panel, "SixSwitchPuzzle");
    SetField(level, puzzle, LEVEL_FIELD(SixSwitchPuzzle, blocker), bolt);
    // The message goes to the frame, which holds the door's behaviour, not to the leaf.
    SetField(level, puzzle, LEVEL_FIELD(SixSwitchPuzzle, messageTarget), door);
    SetField(level, puzzle, LEVEL_FIELD(SixSwitchPuzzle, message), Data::kDoorToggleMessage);
    // No shake: the camera's shake is random, and the level's run compares its frames.
    SetField(level, puzzle, LEVEL_FIELD(SixSwitchPuzzle, shakeOnFinish), false);
    std::vector<Object*> switchBehaviours;
    for (size_t i = 0; i < switches.size(); ++i)
    {
        MonoBehaviour* toggle = level.AddBehaviour(switches[i], "PuzzleSwitch");
        SetField(level, toggle, LEVEL_FIELD(PuzzleSwitch, puzzle), puzzle);
        // Every switch gets all six lamps, not just its own, so this loop needs the full lamp
        // list. The fields count from 1: k = 0 sets "indicator1".
        for (int k = 0; k < kSwitchCount; ++k)
            level.SetReference(toggle, ("indicator" + std::to_string(k + 1)).c_str(), lamps[size_t(k)]);
        switchBehaviours.push_back(toggle);
    }

    // The cursor's driver stays awake while the panel is hidden.
    Object* driverObject = level.MakeObject("Switch Panel Cursor", 33.0f, 0.0f);
    level.AddQuietSource(driverObject, jump);
    MonoBehaviour* driver = level.AddBehaviour(driverObject, "SwitchPanel");
    // The cursor's driver gets a lock of its own here, separate from the level's lock that the
    // console uses.
    SetField(level, driver, LEVEL_FIELD(SwitchPanel, controlLock),
             level.AddBehaviour(level.MakeObject("Switch Lock", 0.0f, 0.0f), "ControlLock"));
    SetField(level, driver, LEVEL_FIELD(SwitchPanel, panel), panel);
    SetField(level, driver, LEVEL_FIELD(SwitchPanel, cursor), LevelBuilder::TransformOf(cursor));
    SetField(level, driver, LEVEL_FIELD(SwitchPanel, slots), slots);
    SetField(level, driver, LEVEL_FIELD(SwitchPanel, switches), switchBehaviours);
    SetField(level, driver, LEVEL_FIELD(SwitchPanel, inputPlayerId), int32_t(0));

    // The control panel opens the switch panel for the console's use zone, whose message carries the console.
    Object* controlObject = level.MakeObject("Switch Control Panel", 33.0f, 0.0f);
    level.AddQuietSource(controlObject, coin);
    MonoBehaviour* control = level.AddBehaviour(controlObject, "ControlPanel");
    SetField(level, control, LEVEL_FIELD(ControlPanel, panel), panel);

    Object* console = level.MakeObject("Switch Console", 33.0f, 0.5f);
    // The console and the control panel refer to each other, so this field waits until the console
    // exists.
    SetField(level, control, LEVEL_FIELD(ControlPanel, expectedObject), console);
    // The scale of 2 widens the trigger to x 32 to 34, and also doubles the marker below it: its
    // 0.4 becomes 0.8 units and its offset of -0.1 becomes -0.2.
    level.Scale(console, 2.0f, 2.0f);
    SwitchRoomTrigger(level, console);
    level.AddQuietSource(console);
    Object* marker = level.MakeObject("Console Marker", 0.0f, -0.1f, console);
    SwitchRoomPicture(level, sprites, marker, SwitchRoomTile(sprites, "Level 2 Console", 36), 0.4f, 0.4f, 1);
    MonoBehaviour* use = level.AddBehaviour(console, "ActionInteractable");
    SetField(level, use, LEVEL_FIELD(ActionInteractable, target), controlObject);
    SetField(level, use, LEVEL_FIELD(ActionInteractable, idleMarker), marker);
    SetField(level, use, LEVEL_FIELD(ActionInteractable, controlLockObject), lock);
    SetField(level, use, LEVEL_FIELD(ActionInteractable, useSound), coin);
    SetField(level, use, LEVEL_FIELD(ActionInteractable, zoneSound), jump);
    SetField(level, use, LEVEL_FIELD(ActionInteractable, message), Data::kPanelOpenMessage);
    SetField(level, use, LEVEL_FIELD(ActionInteractable, inputPlayerId), int32_t(0));

    Object* exitDoor = level.MakeObject("Level Exit", 43.0f, 0.5f);
    // Two units high and centred on y 0.5, the exit stands on the ground's top at -0.5, and its
    // trigger covers the same area.
    SwitchRoomPicture(level, sprites, exitDoor, SwitchRoomTile(sprites, "Level 2 Exit", 20), 1.0f, 2.0f, 0);
    SwitchRoomTrigger(level, exitDoor);
    MonoBehaviour* exit = level.AddBehaviour(exitDoor, "LevelExit");
    SetField(level, exit, LEVEL_FIELD(LevelExit, nextScene), Data::kMenuScene);
    SetField(level, exit, LEVEL_FIELD(LevelExit, targets), {});
    SetField(level, exit, LEVEL_FIELD(LevelExit, messages), {});
    // Results along the way are mostly not checked one by one; the builder's own state decides at
    // the end whether the room counts as made.
    return level.IsValid();
}
