// The input module base (the reused records, the first valid hit, move classification, the common ancestor
// and the hover chain's exits and enters) and the pointer module base (one record per pointer, touches and
// the mouse made into records with their hit, the per-button changes, hover, dragging and release).
#include <cmath>
#include <string>

#include "Platform/Tollan/String.h"
#include "Platform/Tollan/Type.h"
#include "ScriptingAPI/Core/TypedComponentLookup.h"
#include "ScriptingAPI/SDK/Objects.h"
#include "ScriptingAPI/UI/Events/DebugText.h"
#include "ScriptingAPI/UI/Events/EventDispatch.h"

namespace QuarnEngine
{
namespace
{
// Leaves out the square root; PassesDragThreshold squares its threshold to match.
float SquaredLength(Vector2 v) { return v.x * v.x + v.y * v.y; }
} // namespace

// One list serves every cast of the module. Those who fill it take the hit they need and clear it
// again, so its content must not be relied on between calls.
void InputModuleBase::Construct() { hitScratch = tollan::List<UIRaycastHit>::New(); }

// One record is reused for all moves, so each call overwrites what the last one returned. It is
// made here and not in Construct because m_System is only known after OnEnable.
tollan::Ref<MoveEventData> InputModuleBase::MakeMoveData(float x, float y, float deadZone)
{
    if (moveData.Get() == nullptr)
        moveData = New<MoveEventData>(m_System);
    // A receiver may have marked the record consumed last time; without this the new move would
    // start out as already handled.
    moveData->VirtualClearConsumed();
    moveData->moveAmount = Vector2{x, y};
    moveData->direction = ClassifyMove(x, y, deadZone);
    return moveData;
}

// Shares one record between all calls, like MakeMoveData, and clears the consumed mark before
// handing it out.
tollan::Ref<SystemEventData> InputModuleBase::MakeSystemData()
{
    if (plainData.Get() == nullptr)
        plainData = New<SystemEventData>(m_System);
    plainData->VirtualClearConsumed();
    return plainData;
}

// The base keeps no pointer records, so the answer is no for any number; PointerInputModuleBase
// looks in its own.
bool InputModuleBase::IsPointerOverObject(int32_t) { return false; }
bool InputModuleBase::WantsActivation() { return get_enabled() && get_gameObject()->get_activeInHierarchy(); }
void InputModuleBase::Deactivate() {}
void InputModuleBase::Activate() {}
void InputModuleBase::PreUpdate() {}
bool InputModuleBase::IsSupported() { return true; }
tollan::Ref<EventSystem> InputModuleBase::get_system() { return m_System; }

void InputModuleBase::OnEnable()
{
    // The module must sit on the same object as an EventSystem: the result is used at once and
    // again by OnDisable, the record makers and the casts.
    m_System = GetComponentOf<EventSystem>(this);
    m_System->RefreshModules();
}

void InputModuleBase::OnDisable() { m_System->RefreshModules(); }

// Expects the order CastAll leaves behind, so the first hit whose object still exists is the front
// one. With no such hit, the result is a default hit without an object, which the hover and press
// steps take as nothing under the pointer.
UIRaycastHit InputModuleBase::FirstValidHit(tollan::Ref<tollan::List<UIRaycastHit>> hits)
{
    for (int32_t i = 0; i < hits->GetCount(); ++i)
        if (UIRaycastHit hit = hits->GetItem(i); Exists(hit.hitObject.Get()))
            return hit;
    return UIRaycastHit{};
}

NavigationDirection InputModuleBase::ClassifyMoveWithDefaultDeadZone(float x, float y) { return ClassifyMove(x, y, 0.6f); }

NavigationDirection InputModuleBase::ClassifyMove(float x, float y, float deadZone)
{
    // Squares are compared to avoid a root, and the dead zone is a circle. With 0.6, the input
    // (0.5, 0.3) gives 0.34 against 0.36 and is no move, though (0.6, 0.3) gives 0.45 and is one.
    if (x * x + y * y < deadZone * deadZone)
        return NavigationDirection::NoMove;
    // The larger axis wins. The test is strict, so an exact diagonal goes to the vertical axis:
    // (0.7, 0.7) is MoveUp.
    if (std::abs(x) > std::abs(y))
        return x > 0.0f ? NavigationDirection::MoveRight : NavigationDirection::MoveLeft;
    return y > 0.0f ? NavigationDirection::MoveUp : NavigationDirection::MoveDown;
}

// Climbs from a, and for each step climbs the whole chain of b, so the first match is the nearest
// shared object. An object counts as its own ancestor: for a parent and its child the answer is
// the parent. Objects in separate hierarchies have none, and the answer is null.
tollan::Ref<GameObject> InputModuleBase::CommonAncestor(tollan::Ref<GameObject> a, tollan::Ref<GameObject> b)
{
    if (!Exists(a.Get()) || !Exists(b.Get()))
        return nullptr;
    for (tollan::Ref<Transform> ta = a->get_transform(); ta.Get() != nullptr; ta = ta->get_parent())
        for (tollan::Ref<Transform> tb = b->get_transform(); tb.Get() != nullptr; tb = tb->get_parent())
            if (SameObject(ta.Get(), tb.Get()))
                return ta->get_gameObject();
    return nullptr;
}

// Moves the pointer's hover from its enterTarget to newTarget. Only the parts of the two parent
// chains that differ get events. With C and D both under B, itself under A, going from C to D
// sends an exit to C and an enter to D, while B and A hear nothing and hoverChain goes from C, B,
// A to B, A, D.
void InputModuleBase::UpdateHover(tollan::Ref<PointerData> pointer, tollan::Ref<GameObject> newTarget)
{
    tollan::Ref<ReceiverCall> exitCall = EventDispatch::get_pointerExitCall();
    // With one end missing there is no shared part to spare, so all that was entered gets its
    // exit. This also covers an enterTarget destroyed while hovered: its surviving parents are
    // still in hoverChain and can be reached from there.
    if (!Exists(newTarget.Get()) || !Exists(pointer->enterTarget.Get()))
    {
        // Exits go to the chain as it stands; a receiver that changes the chain changes what is left to walk.
        tollan::Ref<tollan::List<GameObject*>> chain = pointer->hoverChain;
        for (int32_t i = 0; i < chain->GetCount(); ++i)
            UIEvents::SendTo<IPointerExitReceiver>(chain->GetItem(i), pointer, exitCall);
        chain->Clear();
        if (!Exists(newTarget.Get()))
        {
            pointer->enterTarget = nullptr;
            return;
        }
    }
    if (SameObject(pointer->enterTarget.Get(), newTarget.Get()))
        return;
    // Null when there was no earlier target; the enter walk below then runs up to the top of the
    // hierarchy.
    tollan::Ref<GameObject> root = CommonAncestor(pointer->enterTarget, newTarget);
    if (Exists(pointer->enterTarget.Get()))
    {
        for (tollan::Ref<Transform> t = pointer->enterTarget->get_transform(); t.Get() != nullptr; t = t->get_parent())
        {
            // The shared ancestor and all above it stay hovered, so the exits stop below it. When
            // the pointer goes from a parent to its child, the parent is the root and no exit is
            // sent at all.
            if (Exists(root.Get()) && SameObject(t.Get(), root->get_transform().Get()))
                break;
            tollan::Ref<GameObject> object = t->get_gameObject();
            UIEvents::SendTo<IPointerExitReceiver>(object, pointer, exitCall);
            pointer->hoverChain->Remove(object.Get());
        }
    }
    // Set before the enters go out, so that a receiver asking the pointer already sees the new
    // target.
    pointer->enterTarget = newTarget;
    tollan::Ref<ReceiverCall> enterCall = EventDispatch::get_pointerEnterCall();
    for (tollan::Ref<Transform> t = newTarget->get_transform(); t.Get() != nullptr; t = t->get_parent())
    {
        tollan::Ref<GameObject> object = t->get_gameObject();
        // Going from a child to its parent makes the parent the root, and the loop ends on its
        // first pass: the parent was entered together with the child and gets no second enter.
        if (SameObject(object.Get(), root.Get()))
            break;
        UIEvents::SendTo<IPointerEnterReceiver>(object, pointer, enterCall);
        // Objects are noted from the innermost outwards as they are entered. This list is what
        // later exits are sent from, so each enter must be matched by an entry.
        pointer->hoverChain->Add(object.Get());
    }
}

// A press and release within one frame counts as both, so it answers true here and in
// WentUpThisFrame.
bool ButtonFrameData::WentDownThisFrame() { return change == PressChange::WentDown || change == PressChange::WentDownAndUp; }
bool ButtonFrameData::WentUpThisFrame() { return change == PressChange::WentUp || change == PressChange::WentDownAndUp; }

void MouseFrame::Construct() { trackedButtons = tollan::List<TrackedButton*>::New(); }

// Finds the button's entry or makes one, so it never answers null. Entries are kept from frame to
// frame, with one per button.
tollan::Ref<TrackedButton> MouseFrame::ButtonEntry(PointerButton button)
{
    tollan::Ref<tollan::List<TrackedButton*>> list = trackedButtons;
    for (int32_t i = 0; i < list->GetCount(); ++i)
        if (tollan::Ref<TrackedButton> entry = list->GetItem(i); entry->button == button)
            return entry;
    tollan::Ref<TrackedButton> entry = New<TrackedButton>();
    entry->button = button;
    entry->frameData = New<ButtonFrameData>();
    list->Add(entry.Get());
    return entry;
}

// Overwrites the button's last change and pointer, so the frame describes only the latest reading.
void MouseFrame::RecordButton(PointerButton button, PressChange change, tollan::Ref<PointerData> pointer)
{
    tollan::Ref<ButtonFrameData> data = ButtonEntry(button)->frameData;
    data->change = change;
    data->pointer = pointer;
}

bool MouseFrame::AnyWentDown()
{
    tollan::Ref<tollan::List<TrackedButton*>> list = trackedButtons;
    for (int32_t i = 0; i < list->GetCount(); ++i)
        if (tollan::Ref<ButtonFrameData>(tollan::Ref<TrackedButton>(list->GetItem(i))->frameData)->WentDownThisFrame())
            return true;
    return false;
}

bool MouseFrame::AnyWentUp()
{
    tollan::Ref<tollan::List<TrackedButton*>> list = trackedButtons;
    for (int32_t i = 0; i < list->GetCount(); ++i)
        if (tollan::Ref<ButtonFrameData>(tollan::Ref<TrackedButton>(list->GetItem(i))->frameData)->WentUpThisFrame())
            return true;
    return false;
}

void PointerInputModuleBase::Construct()
{
    // Must be called, because it makes the hitScratch list that the touch and mouse readings cast
    // into.
    InputModuleBase::Construct();
    // The dictionary finds a record by number and pointerOrder keeps the order in which records
    // were made. Both hold the same records, so whatever adds or removes one must do so in both.
    pointers = tollan::Dictionary<int32_t, PointerData*>::New();
    mouseFrame = New<MouseFrame>();
    pointerOrder = tollan::List<PointerData*>::New();
}

// The result tells whether a record was made, not whether one was found: an existing record gives
// false with data set, and a missing one without create gives false with data null.
bool PointerInputModuleBase::FetchPointer(int32_t number, PointerData** data, bool create)
{
    PointerData* found = nullptr;
    if (pointers->TryGetValue(number, &found))
    {
        *data = found;
        return false;
    }
    if (!create)
    {
        *data = nullptr;
        return false;
    }
    tollan::Ref<PointerData> made = New<PointerData>(m_System);
    made->pointerNumber = number;
    pointers->Add(number, made.Get());
    pointerOrder->Add(made.Get());
    *data = made.Get();
    return true;
}

void PointerInputModuleBase::DropPointer(tollan::Ref<PointerData> pointer)
{
    pointers->Remove(pointer->pointerNumber);
    pointerOrder->Remove(pointer.Get());
}

tollan::Ref<PointerData> PointerInputModuleBase::PointerForTouch(Touch touch, bool* pressed, bool* released)
{
    PointerData* found = nullptr;
    const bool created = FetchPointer(touch.m_FingerId, &found, true);
    tollan::Ref<PointerData> data = found;
    // The record lives as long as the touch, so a consumed mark from the frame before has to go.
    data->VirtualClearConsumed();
    *pressed = created || touch.m_Phase == 0;
    *released = touch.m_Phase == 4 || touch.m_Phase == 3;
    // A new record has no earlier position; it takes the touch's own, so the record never starts
    // from a place where the touch was not.
    if (created)
        data->currentPosition = touch.m_Position;
    // The movement has to be worked out before the position is overwritten below. From (10, 20) to
    // (13, 24) it is (3, 4); on the frame of the press it is zero.
    data->frameDelta = *pressed ? Vector2{0.0f, 0.0f}
                                : Vector2{touch.m_Position.x - data->currentPosition.x, touch.m_Position.y - data->currentPosition.y};
    data->currentPosition = touch.m_Position;
    data->pressedButton = PointerButton::Primary;
    // The cast goes through the record's currentPosition, so it has to come after the position is
    // set.
    m_System->CastAll(data, hitScratch);
    data->pointerCurrentRaycast = FirstValidHit(hitScratch);
    hitScratch->Clear();
    return data;
}

// Copies what the mouse buttons have in common, as there is one cursor. Press, click and drag
// state is left out, so each button keeps its own from frame to frame.
void PointerInputModuleBase::CopyPointerState(tollan::Ref<PointerData> from, tollan::Ref<PointerData> to)
{
    to->currentPosition = from->currentPosition;
    to->frameDelta = from->frameDelta;
    to->scrollAmount = from->scrollAmount;
    to->pointerCurrentRaycast = from->pointerCurrentRaycast;
    to->enterTarget = from->enterTarget;
}

// A fast click can go down and up between two frames. Testing for both first keeps it from being
// reported as a press alone.
PressChange PointerInputModuleBase::ButtonChange(int32_t buttonIndex)
{
    const bool down = Input::GetMouseButtonDown(buttonIndex);
    const bool up = Input::GetMouseButtonUp(buttonIndex);
    if (down && up)
        return PressChange::WentDownAndUp;
    if (down)
        return PressChange::WentDown;
    return up ? PressChange::WentUp : PressChange::Unchanged;
}

tollan::Ref<MouseFrame> PointerInputModuleBase::ReadMouseOfFirst() { return VirtualReadMouse(0); }

// The number passed in is not used. The left button's record, -1, does the reading and the cast;
// the right, -2, and the middle, -3, take over its result, so three buttons cost one cast.
tollan::Ref<MouseFrame> PointerInputModuleBase::ReadMouse(int32_t)
{
    PointerData* found = nullptr;
    const bool created = FetchPointer(-1, &found, true);
    tollan::Ref<PointerData> left = found;
    left->VirtualClearConsumed();
    const Vector3 mouse = Input::get_mousePosition();
    const Vector2 position{mouse.x, mouse.y};
    // On the first reading this makes the movement below zero rather than the distance from the
    // record's initial position.
    if (created)
        left->currentPosition = position;
    left->frameDelta = Vector2{position.x - left->currentPosition.x, position.y - left->currentPosition.y};
    left->currentPosition = position;
    left->scrollAmount = Input::get_mouseScrollDelta();
    left->pressedButton = PointerButton::Primary;
    m_System->CastAll(left, hitScratch);
    left->pointerCurrentRaycast = FirstValidHit(hitScratch);
    hitScratch->Clear();
    // Whether the record is new does not matter here, since the copy fills in its position either
    // way.
    FetchPointer(-2, &found, true);
    tollan::Ref<PointerData> right = found;
    CopyPointerState(left, right);
    right->pressedButton = PointerButton::Secondary;
    FetchPointer(-3, &found, true);
    tollan::Ref<PointerData> middle = found;
    CopyPointerState(left, middle);
    middle->pressedButton = PointerButton::Tertiary;
    // The platform's button indices 0, 1 and 2 stand for left, right and middle. The same
    // MouseFrame object is returned each time, so a caller must read it before the next reading.
    mouseFrame->RecordButton(PointerButton::Primary, ButtonChange(0), left);
    mouseFrame->RecordButton(PointerButton::Secondary, ButtonChange(1), right);
    mouseFrame->RecordButton(PointerButton::Tertiary, ButtonChange(2), middle);
    return mouseFrame;
}

// Looks up without making a record; the answer is null for a number that is not being tracked.
tollan::Ref<PointerData> PointerInputModuleBase::LastPointer(int32_t number)
{
    PointerData* found = nullptr;
    FetchPointer(number, &found, false);
    return found;
}

bool PointerInputModuleBase::PassesDragThreshold(Vector2 pressStart, Vector2 current, float threshold, bool applyThreshold)
{
    if (!applyThreshold)
        return true;
    // Reaching the threshold is enough: with 5, a move of (3, 4) gives 25 against 25 and passes.
    return SquaredLength(Vector2{pressStart.x - current.x, pressStart.y - current.y}) >= threshold * threshold;
}

// A hit without an object leads UpdateHover to send exits to all that was hovered.
void PointerInputModuleBase::ProcessHover(tollan::Ref<PointerData> pointer) { UpdateHover(pointer, pointer->pointerCurrentRaycast.hitObject); }

void PointerInputModuleBase::ProcessDragging(tollan::Ref<PointerData> pointer)
{
    // A pointer held still gets no drag events, not even during a drag.
    if (!pointer->IsMoving())
        return;
    if (Exists(pointer->dragTarget.Get()) && !pointer->isDragging &&
        PassesDragThreshold(pointer->pressStartPosition, pointer->currentPosition, static_cast<float>(m_System->get_dragThresholdPixels()),
                            pointer->applyDragThreshold))
    {
        // The flag is set after the event, so the begin receiver still sees isDragging as false.
        // The first drag event follows in the same call.
        UIEvents::SendTo<IBeginDragReceiver>(pointer->dragTarget, pointer, EventDispatch::get_dragBeginCall());
        pointer->isDragging = true;
    }
    // The target is checked again because the begin receiver may have destroyed it.
    if (pointer->isDragging && Exists(pointer->dragTarget.Get()))
    {
        // When the drag belongs to another object than the press, as with a button inside a
        // scrolling area, the pressed one gets its pointer up now and loses the click. With the
        // press target cleared, ReleasePointer has no press left to click. If both are the same
        // object, the press goes on beside the drag.
        if (!SameObject(pointer->get_pressTarget().Get(), pointer->dragTarget.Get()))
        {
            UIEvents::SendTo<IPointerUpReceiver>(pointer->get_pressTarget(), pointer, EventDispatch::get_pointerUpCall());
            pointer->clickEligible = false;
            pointer->set_pressTarget(nullptr);
            pointer->rawPressTarget = nullptr;
        }
        UIEvents::SendTo<IDragReceiver>(pointer->dragTarget, pointer, EventDispatch::get_dragCall());
    }
}

bool PointerInputModuleBase::IsPointerOverObject(int32_t pointerNumber)
{
    tollan::Ref<PointerData> pointer = LastPointer(pointerNumber);
    // The answer comes from the hover, so it is as old as the last UpdateHover for this pointer.
    return pointer.Get() != nullptr && Exists(pointer->enterTarget.Get());
}

void PointerInputModuleBase::ReleaseAllPointers()
{
    tollan::Ref<SystemEventData> data = MakeSystemData();
    // A copy: exit receivers may make or drop pointers while the walk runs.
    tollan::Ref<tollan::List<PointerData*>> records = tollan::List<PointerData*>::New();
    for (int32_t i = 0; i < pointerOrder->GetCount(); ++i)
        records->Add(pointerOrder->GetItem(i));
    // A null target sends exits down each pointer's whole hover chain. The records are dropped
    // only afterwards, so receivers can still look their pointer up.
    for (int32_t i = 0; i < records->GetCount(); ++i)
        UpdateHover(records->GetItem(i), nullptr);
    pointers->Clear();
    pointerOrder->Clear();
    m_System->SetSelection(nullptr, data);
}

// Only ever clears the selection. Pressing inside the selected object keeps it, since the object
// found for the press is then the selected one; a new selection is left to the receivers of the
// press.
void PointerInputModuleBase::DropSelectionIfElsewhere(tollan::Ref<GameObject> pressed, tollan::Ref<SystemEventData> data)
{
    tollan::Ref<GameObject> receiving = UIEvents::FindReceivingObject<ISelectReceiver>(pressed);
    if (!SameObject(receiving.Get(), m_System->get_selection().Get()))
        m_System->SetSelection(nullptr, data);
}

tollan::String* PointerInputModuleBase::ToDebugString()
{
    // Taken from the object's runtime class, so a derived module prints its own name. The text
    // belongs to this method and is freed once it has been copied into the string.
    char* typeName = tollan::GetTypeName(tollan::GetClassType(tollan::GetObjectClass(this)));
    std::string text = std::string("<b>Pointer Input Module of type: </b>") + (typeName != nullptr ? typeName : "") + "\n\n";
    tollan::FreeText(typeName);
    for (int32_t i = 0; i < pointerOrder->GetCount(); ++i)
    {
        tollan::Ref<PointerData> pointer = pointerOrder->GetItem(i);
        text += "<B>Pointer:</b> " + std::to_string(pointer->pointerNumber) + "\n";
        text += tollan::StringToUTF8(pointer->ToDebugString()) + "\n";
    }
    return tollan::NewString(text.c_str());
}
} // namespace QuarnEngine
