/*
 * Carries one pointer through press and release for modules driven by touch or mouse buttons,
 * keeping all state between the two in the PointerData record. The press fills in the press
 * target, drag target, start position and click streak; the module's drag step may cancel the
 * click in between; the release reads what is left to choose between click and drop, then resets
 * it. Each touch passes through the same steps, followed by hover and dragging while it lasts. Its
 * record is dropped on the frame it ends.
 */
#include "ScriptingAPI/UI/EventSystem/PointerPresses.h"

#include "ScriptingAPI/SDK/Objects.h"
#include "ScriptingAPI/UI/Events/EventDispatch.h"

namespace QuarnEngine
{
namespace
{
/// Presses on one target closer together than this count as a streak.
constexpr float kClickStreakSeconds = 0.3f;
} // namespace

void PressPointer(PointerInputModuleBase* module, tollan::Ref<PointerData> pointer, bool enterWhatIsTouched)
{
    tollan::Ref<GameObject> go = pointer->pointerCurrentRaycast.hitObject;
    pointer->clickEligible = true;
    pointer->frameDelta = Vector2{0.0f, 0.0f};
    pointer->isDragging = false;
    pointer->applyDragThreshold = true;
    // ProcessDragging measures the drag threshold from this point.
    pointer->pressStartPosition = pointer->currentPosition;
    pointer->pointerPressRaycast = pointer->pointerCurrentRaycast;
    // Comes before the pointer-down event, so that a selection made by a receiver of that event is
    // not cleared again.
    module->DropSelectionIfElsewhere(go, pointer);
    // A touch has no hover before it lands, so the enter events are sent here and reach the object
    // ahead of its pointer down.
    if (enterWhatIsTouched && !SameObject(pointer->enterTarget.Get(), go.Get()))
    {
        module->UpdateHover(pointer, go);
        pointer->enterTarget = go;
    }
    tollan::Ref<GameObject> newPress = UIEvents::SendUpChain<IPointerDownReceiver>(go, pointer, EventDispatch::get_pointerDownCall());
    // An object that handles clicks but not pointer down still becomes the press target; otherwise
    // ReleasePointer would find no match and it would never be clicked.
    if (!Exists(newPress.Get()))
        newPress = UIEvents::FindReceivingObject<IPointerClickReceiver>(go);
    // Unscaled, so that double clicks work the same when the game is paused or slowed.
    const float now = Time::get_unscaledTime();
    if (SameObject(newPress.Get(), pointer->get_previousPressTarget().Get()))
    {
        // Reads the earlier time before it is replaced. Presses on one target at 1.0, 1.2 and 1.6
        // seconds give streaks of 1, 2 and 1, as the last gap of 0.4 is too long.
        pointer->clickStreak = now - pointer->lastClickTime < kClickStreakSeconds ? pointer->clickStreak + 1 : 1;
        pointer->lastClickTime = now;
    }
    else
        pointer->clickStreak = 1;
    pointer->set_pressTarget(newPress);
    pointer->rawPressTarget = go;
    pointer->lastClickTime = now;
    pointer->dragTarget = UIEvents::FindReceivingObject<IDragReceiver>(go);
    // Sent at the press, before any movement, so the target can prepare or change how the drag
    // will begin.
    if (Exists(pointer->dragTarget.Get()))
        UIEvents::SendTo<IPotentialDragReceiver>(pointer->dragTarget, pointer, EventDispatch::get_potentialDragCall());
}

void ReleasePointer(tollan::Ref<PointerData> pointer)
{
    tollan::Ref<GameObject> go = pointer->pointerCurrentRaycast.hitObject;
    UIEvents::SendTo<IPointerUpReceiver>(pointer->get_pressTarget(), pointer, EventDispatch::get_pointerUpCall());
    tollan::Ref<GameObject> clickTarget = UIEvents::FindReceivingObject<IPointerClickReceiver>(go);
    // A click needs the release to lead to the same object as the press, and no drag that took the
    // press away. Only when there is no click can a running drag end in a drop.
    if (SameObject(pointer->get_pressTarget().Get(), clickTarget.Get()) && pointer->clickEligible)
        UIEvents::SendTo<IPointerClickReceiver>(pointer->get_pressTarget(), pointer, EventDispatch::get_clickCall());
    else if (Exists(pointer->dragTarget.Get()) && pointer->isDragging)
        UIEvents::SendUpChain<IDropReceiver>(go, pointer, EventDispatch::get_dropCall());
    // The reset waits until pointer up and click or drop are sent, so their receivers still see
    // the press. The drag state lasts longer still, until the drag end below, which therefore
    // follows the drop.
    pointer->clickEligible = false;
    pointer->set_pressTarget(nullptr);
    pointer->rawPressTarget = nullptr;
    if (Exists(pointer->dragTarget.Get()) && pointer->isDragging)
        UIEvents::SendTo<IEndDragReceiver>(pointer->dragTarget, pointer, EventDispatch::get_dragEndCall());
    pointer->isDragging = false;
    pointer->dragTarget = nullptr;
}

void HandleTouchPointerPress(PointerInputModuleBase* module, tollan::Ref<PointerData> pointer, bool pressed, bool released)
{
    if (pressed)
        PressPointer(module, pointer, true);
    // Not an else: a touch first seen on the frame it ends is both pressed and released, and goes
    // through both halves here.
    if (released)
    {
        ReleasePointer(pointer);
        UIEvents::SendUpChain<IPointerExitReceiver>(pointer->enterTarget, pointer, EventDispatch::get_pointerExitCall());
        pointer->enterTarget = nullptr;
    }
}

bool ProcessTouchPointers(PointerInputModuleBase* module)
{
    for (int32_t i = 0; i < Input::get_touchCount(); ++i)
    {
        const Touch touch = Input::GetTouchAt(i);
        // Skipped touches get no record and no events, but they still count in the result at the
        // end.
        if (touch.m_Type == 1)
            continue;
        bool pressed = false;
        bool released = false;
        tollan::Ref<PointerData> pointer = module->PointerForTouch(touch, &pressed, &released);
        HandleTouchPointerPress(module, pointer, pressed, released);
        // A released touch skips hover and dragging, which would otherwise enter the object again
        // right after its exit.
        if (!released)
        {
            module->VirtualProcessHover(pointer);
            module->VirtualProcessDragging(pointer);
        }
        else
            module->DropPointer(pointer);
    }
    return Input::get_touchCount() > 0;
}
} // namespace QuarnEngine
