// The dial grid panel's selection cursor.
#include <cstdint>

#include "Game/Game.h"
#include "Game/Input/InputData.h"
#include "Game/Puzzles/PuzzleData.h"
#include "Game/Interactables/UseZone.h"
#include "Game/Puzzles/CursorSteps.h"

namespace Game
{
using namespace QuarnEngine;

// Moves a selection mark over the dial grid's items and presses the one it stands on. While the
// owner is open and the controls are not locked, Update handles activation, then left and right,
// then back, and last places the mark; otherwise only the cooldown runs. The index counts from 1
// and wraps at both ends.
void GridCursor::Construct()
{
    MonoBehaviour::Construct();
    index = 1;
    cooldown = 1.0f;
}

void GridCursor::Start()
{
    player = UseZone::KitPlayer(playerId);
    CursorSteps::ShowMarkUnlessMobile(cursorMark.Get());
}

void GridCursor::Update()
{
    // The countdown follows the step: a frame whose step raises keeps the cooldown where it was.
    if (!owner->open || controlLock->locked)
    {
        cooldown -= Time::get_deltaTime();
        return;
    }
    // Activation comes before the steps, so it acts on the item marked in the previous frame, and
    // it does not wait for the cooldown.
    if (UseZone::KitInteractPressed(player.Get()) || UseZone::EngineActionDown() || UseZone::VirtualActionDown())
        Activate();
    ArrayRef<Component*> entries(items);
    Ref<InputKitPlayer> kit = player;
    if (kit->ActionAxis(GAME_TEXT(kHorizontalAction)) < -0.5f && cooldown < 0.0f)
    {
        // A held direction steps about five times a second. Raising the cooldown here also keeps
        // the right-hand test below from passing in the same frame.
        cooldown = 0.2f;
        CursorSteps::StepSound(this);
        index = CursorSteps::WrapStep(index, entries.Length(), -1);
    }
    if (kit->ActionAxis(GAME_TEXT(kHorizontalAction)) > 0.5f && cooldown < 0.0f)
    {
        cooldown = 0.2f;
        CursorSteps::StepSound(this);
        index = CursorSteps::WrapStep(index, entries.Length(), 1);
    }
    if (kit->ActionPressed(GAME_TEXT(kJumpAction)))
    {
        Debug::Log(GAME_TEXT(kGridCursorBackLog));
        owner->Close();
    }
    // Reached even after Close above. An empty item list raises here, since index 1 is already out
    // of range.
    Ref<Component> selected = CursorSteps::ItemAt(entries, index);
    Ref<Transform> mark(cursorMark);
    mark->set_position(selected->get_transform()->get_position());
    // The third item gets a smaller mark than the others.
    const float scale = index == 3 ? 0.4f : 0.5f;
    mark->set_localScale(Vector3{scale, scale, scale});
    cooldown -= Time::get_deltaTime();
}

void GridCursor::Activate()
{
    Ref<Component> selected = CursorSteps::ItemAt(ArrayRef<Component*>(items), index);
    GameObject* object = selected->get_gameObject().Get();
    // The check button is tried before the dial; an item with neither component ignores the press.
    if (GridCheckButton* check = (GetComponentOf<GridCheckButton>(object)).Get(); Exists(check))
        check->Press();
    else if (GridDial* dial = (GetComponentOf<GridDial>(object)).Get(); Exists(dial))
        dial->Press();
}
} // namespace Game
