// The lock panel's selection cursor.
#include <cstdint>

#include "Game/Game.h"
#include "Game/GameData.h"
#include "Game/Interactables/UseZone.h"

namespace Game
{
using namespace QuarnEngine;

namespace panel_cursor
{
/// `index` + `step` as the managed int arithmetic does it (wrapping, never undefined).
int32_t StepIndex(int32_t index, int32_t step)
{
    return int32_t(uint32_t(index) + uint32_t(step));
}

/// Item `index` (from 1); an index outside 1 ... the count raises System.IndexOutOfRangeException through the
/// checked access.
Component* ItemAt(ArrayRef<Component*> items, int32_t index)
{
    return items[StepIndex(index, -1)];
}

void StepSound(Component* cursor)
{
    if (AudioSource* audio = UseZone::OwnAudio(cursor); UseZone::Alive(audio))
        audio->PlayNow();
}
} // namespace panel_cursor

void PanelCursor::Construct()
{
    MonoBehaviour::Construct();
    index = 1;
    cooldown = 1.0f;
}

void PanelCursor::Start()
{
    player = UseZone::KitPlayer(playerId);
    Ref<SpriteRenderer>(GetComponentOf<SpriteRenderer>(Ref<Transform>(cursorMark).operator->()))
        ->set_enabled(!UseZone::IsMobile());
}

void PanelCursor::Update()
{
    cooldown -= Time::get_deltaTime();
    if (!Ref<PuzzleCloseUp>(owner)->inCloseUp || Ref<ControlLock>(controlLock)->locked)
        return;
    if ((UseZone::KitInteractPressed(player) || UseZone::EngineActionDown() || UseZone::VirtualActionDown()) &&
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
        panel_cursor::StepSound(this);
        index = index == 1 ? entries.Length() : panel_cursor::StepIndex(index, -1);
    }
    if (kit->ActionAxis(GAME_TEXT(kHorizontalAction)) > 0.5f && cooldown < 0.0f)
    {
        cooldown = 0.2f;
        panel_cursor::StepSound(this);
        index = index == entries.Length() ? 1 : panel_cursor::StepIndex(index, 1);
    }
    if (kit->ActionPressed(GAME_TEXT(kJumpAction)))
    {
        Debug::Log(GAME_TEXT(kPanelCursorBackLog));
        owner->Exit();
    }
    Ref<Component> selected = panel_cursor::ItemAt(entries, index);
    Ref<Transform> mark(cursorMark);
    mark->set_position(selected->get_transform()->get_position());
    const float scale = index >= 3 ? 0.7f : 1.1f;
    mark->set_localScale(Vector3{scale, scale, scale});
}

void PanelCursor::Activate()
{
    Ref<Component> selected = panel_cursor::ItemAt(ArrayRef<Component*>(items), index);
    GameObject* object = selected->get_gameObject();
    if (KnobButton* knob = GetComponentOf<KnobButton>(object); UseZone::Alive(knob))
        knob->Press();
    else if (ColourCheckButton* check = GetComponentOf<ColourCheckButton>(object); UseZone::Alive(check))
        check->Press();
    else if (DrumWheelButton* wheel = GetComponentOf<DrumWheelButton>(object); UseZone::Alive(wheel))
        wheel->Activate();
}
} // namespace Game
