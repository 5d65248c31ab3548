// The lock panel's selection cursor.
#include <cstdint>

#include "Game/Game.h"
#include "Game/Input/InputData.h"
#include "Game/Puzzles/PuzzleData.h"
#include "Game/Interactables/UseZone.h"
#include "Game/Puzzles/CursorSteps.h"

namespace Game
{
using namespace QuarnEngine;

// Each frame the cursor runs its cooldown down, then reads input only while the owner is in its
// close-up and the control lock is open. A press goes to Activate, a sideways push moves the
// 1-based index with wrapping, and jump leaves the close-up. The mark is placed last, so it shows
// the item chosen in the same frame.
void PanelCursor::Construct()
{
    MonoBehaviour::Construct();
    index = 1;
    cooldown = 1.0f;
}

void PanelCursor::Start()
{
    player = UseZone::KitPlayer(playerId);
    CursorSteps::ShowMarkUnlessMobile(cursorMark.Get());
}

void PanelCursor::Update()
{
    cooldown -= Time::get_deltaTime();
    if (!owner->inCloseUp || controlLock->locked)
        return;
    // Presses and steps share one cooldown, so a press also holds back a step for 0.2 seconds.
    if ((UseZone::KitInteractPressed(player.Get()) || UseZone::EngineActionDown() || UseZone::VirtualActionDown()) &&
        cooldown < 0.0f)
    {
        cooldown = 0.2f;
        Activate();
    }
    ArrayRef<Component*> entries(items);
    Ref<InputKitPlayer> kit = player;
    if (kit->ActionAxis(GAME_TEXT(kHorizontalAction)) < -0.5f && cooldown < 0.0f)
    {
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
        Debug::Log(GAME_TEXT(kPanelCursorBackLog));
        owner->Exit();
    }
    Ref<Component> selected = CursorSteps::ItemAt(entries, index);
    Ref<Transform> mark(cursorMark);
    mark->set_position(selected->get_transform()->get_position());
    // Items 1 and 2 get a mark scaled to 1.1, items from 3 on one scaled to 0.7.
    const float scale = index >= 3 ? 0.7f : 1.1f;
    mark->set_localScale(Vector3{scale, scale, scale});
}

void PanelCursor::Activate()
{
    Ref<Component> selected = CursorSteps::ItemAt(ArrayRef<Component*>(items), index);
    GameObject* object = selected->get_gameObject().Get();
    // The first button type found on the item wins, and an item with none of the three does
    // nothing.
    if (KnobButton* knob = (GetComponentOf<KnobButton>(object)).Get(); Exists(knob))
        knob->Press();
    else if (ColourCheckButton* check = (GetComponentOf<ColourCheckButton>(object)).Get(); Exists(check))
        check->Press();
    else if (DrumWheelButton* wheel = (GetComponentOf<DrumWheelButton>(object)).Get(); Exists(wheel))
        wheel->Activate();
}
} // namespace Game
