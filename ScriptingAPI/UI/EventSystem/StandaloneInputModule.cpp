// The standalone input module: the selection's per-frame update, navigation moves with a repeat delay and
// rate, submit and cancel, then every touch or, without touches, the three mouse buttons with hover, drag,
// click streaks and scrolling.
#include "Platform/Tollan/String.h"
#include "ScriptingAPI/SDK/Objects.h"
#include "ScriptingAPI/UI/EventSystem/PointerPresses.h"
#include "ScriptingAPI/UI/Events/EventDispatch.h"

namespace QuarnEngine
{
namespace
{
/// The dead zone of a navigation move.
constexpr float kMoveDeadZone = 0.6f;

// Axis values and the squared scroll length go through this tolerant test instead of an exact
// comparison with 0.
bool NearlyZero(float value) { return Mathf::Approximately(value, 0.0f); }

/// -1, 0 or 1 by the sign.
float Sign(float value) { return value < 0.0f ? -1.0f : (value > 0.0f ? 1.0f : 0.0f); }
} // namespace

void StandaloneInputModule::Construct()
{
    PointerInputModuleBase::Construct();
    m_HorizontalAxisName = tollan::NewString("Horizontal");
    m_VerticalAxisName = tollan::NewString("Vertical");
    m_SubmitButtonName = tollan::NewString("Submit");
    m_CancelButtonName = tollan::NewString("Cancel");
    // With these defaults a held direction is sent at once, again after 0.5 s, and from then on
    // about every 1 / 10 = 0.1 s.
    m_MovesPerSecond = 10.0f;
    m_RepeatDelaySeconds = 0.5f;
}

void StandaloneInputModule::PreUpdate()
{
    // The old position must be saved before the new one is read; swapped, both fields would be
    // equal and WantsActivation would never see the mouse move.
    m_PreviousMousePosition = m_CurrentMousePosition;
    const Vector3 mouse = Input::get_mousePosition();
    m_CurrentMousePosition = Vector2{mouse.x, mouse.y};
}

bool StandaloneInputModule::IsSupported() { return m_ForceModuleActive || Input::get_mousePresent() || Input::get_touchSupported(); }

// Any one sign of use is enough: the force flag, a submit or cancel press, a navigation axis off
// zero, mouse movement, a left click or an ongoing touch. The base class can veto all of them, the
// force flag included.
bool StandaloneInputModule::WantsActivation()
{
    if (!InputModuleBase::WantsActivation())
        return false;
    if (m_ForceModuleActive || Input::GetButtonDown(m_SubmitButtonName) || Input::GetButtonDown(m_CancelButtonName) ||
        !NearlyZero(Input::GetAxisRaw(m_HorizontalAxisName)) || !NearlyZero(Input::GetAxisRaw(m_VerticalAxisName)))
        return true;
    // The movement is the difference between the last two PreUpdate readings, so this answer
    // depends on PreUpdate running each frame. The squared length is enough, as it is only
    // compared with 0.
    const Vector2 moved{m_CurrentMousePosition.x - m_PreviousMousePosition.x, m_CurrentMousePosition.y - m_PreviousMousePosition.y};
    if (moved.x * moved.x + moved.y * moved.y > 0.0f || Input::GetMouseButtonDown(0))
        return true;
    // Only phases 0, 1 and 2 count; a touch in a later phase does not ask for activation.
    for (int32_t i = 0; i < Input::get_touchCount(); ++i)
        if (const int32_t phase = Input::GetTouchAt(i).m_Phase; phase == 0 || phase == 1 || phase == 2)
            return true;
    return false;
}

void StandaloneInputModule::Activate()
{
    const Vector3 mouse = Input::get_mousePosition();
    // Both positions start equal, so whatever the mouse did before activation does not count as
    // movement.
    m_CurrentMousePosition = m_PreviousMousePosition = Vector2{mouse.x, mouse.y};
    // A selection that still exists is kept; the initial selection is only the fallback for a null
    // or destroyed one. SetSelection is called in both cases.
    tollan::Ref<GameObject> target = m_System->get_selection();
    if (!Exists(target.Get()))
        target = m_System->get_initialSelection();
    m_System->SetSelection(target, MakeSystemData());
}

void StandaloneInputModule::Deactivate() { ReleaseAllPointers(); }

// Runs one frame in a fixed order: selected update, move, submit or cancel, then pointers. Each
// navigation step runs only if no earlier one consumed its event, so a text field that consumes
// the update, for example, keeps the arrow keys from moving the selection. Pointer input is
// handled regardless, and the mouse is read only when ProcessTouches reports no touches.
void StandaloneInputModule::ProcessFrame()
{
    bool used = SendSelectedUpdate();
    // Turning navigation off stops moves, submit and cancel, but the selected object still gets
    // its update above.
    if (m_System->get_navigationEnabled())
    {
        if (!used)
            used = SendMove();
        if (!used)
            SendSubmitOrCancel();
    }
    if (!ProcessTouches())
        ProcessMouse(0);
}

bool StandaloneInputModule::SendSelectedUpdate()
{
    tollan::Ref<GameObject> selection = m_System->get_selection();
    // Without a live selection nothing counts as consumed, so navigation goes on.
    if (!Exists(selection.Get()))
        return false;
    tollan::Ref<SystemEventData> data = MakeSystemData();
    UIEvents::SendTo<IUpdateSelectedReceiver>(selection, data, EventDispatch::get_selectedUpdateCall());
    return data->Virtualget_isConsumed();
}

// Reads both raw axes and raises an axis to full strength in the frame its button goes down. A
// fresh press that reads 0.3 becomes 1, and -0.3 becomes -1, instead of staying under the 0.6 dead
// zone. A raw value of exactly 0 stays 0.
Vector2 StandaloneInputModule::ReadMoveAxes()
{
    Vector2 move{Input::GetAxisRaw(m_HorizontalAxisName), Input::GetAxisRaw(m_VerticalAxisName)};
    if (Input::GetButtonDown(m_HorizontalAxisName))
        move.x = Sign(move.x);
    if (Input::GetButtonDown(m_VerticalAxisName))
        move.y = Sign(move.y);
    return move;
}

// Sends a move to the selection when a button has just gone down or the repeat wait is over. With
// a delay of 0.5 and a rate of 10, a press at 2.0 s is sent at once and sets the count to 1; held,
// it repeats after 2.5 s, which makes the count 2, and then after each further 0.1 s. Returns true
// only if a receiver consumed the event, so a sent but unconsumed move still lets submit and
// cancel run.
bool StandaloneInputModule::SendMove()
{
    // Unscaled time keeps the repeat going when the game's time scale is 0, as in a paused menu.
    const float now = Time::get_unscaledTime();
    const Vector2 move = ReadMoveAxes();
    if (NearlyZero(move.x) && NearlyZero(move.y))
    {
        // Letting go ends the streak, so the next move counts as a first one again. The last
        // move's time and direction are kept.
        m_MoveRepeatCount = 0;
        return false;
    }
    bool allow = Input::GetButtonDown(m_HorizontalAxisName) || Input::GetButtonDown(m_VerticalAxisName);
    // A positive dot product means less than 90 degrees between this move and the last one sent.
    // Right then up gives 1 * 0 + 0 * 1 = 0, which is not similar, so a turn skips the longer
    // first delay and starts a new count.
    const bool similar = move.x * m_PreviousMove.x + move.y * m_PreviousMove.y > 0.0f;
    if (!allow)
    {
        // A rate of 0, a negative one or NaN makes the wait infinite or NaN: the held move then never repeats.
        if (similar && m_MoveRepeatCount == 1)
            allow = now > m_LastMoveTime + m_RepeatDelaySeconds;
        else
            allow = now > m_LastMoveTime + 1.0f / m_MovesPerSecond;
    }
    if (!allow)
        return false;
    tollan::Ref<MoveEventData> data = MakeMoveData(move.x, move.y, kMoveDeadZone);
    // A move inside the dead zone is not sent and leaves the last time and direction alone; it
    // only resets the count.
    if (data->direction == NavigationDirection::NoMove)
        m_MoveRepeatCount = 0;
    else
    {
        UIEvents::SendTo<IMoveReceiver>(m_System->get_selection(), data, EventDispatch::get_moveCall());
        // The reset comes before the increment, so a changed direction ends with a count of 1 and
        // gets the long delay before its first repeat.
        if (!similar)
            m_MoveRepeatCount = 0;
        ++m_MoveRepeatCount;
        m_LastMoveTime = now;
        m_PreviousMove = move;
    }
    return data->Virtualget_isConsumed();
}

bool StandaloneInputModule::SendSubmitOrCancel()
{
    if (!Exists(m_System->get_selection().Get()))
        return false;
    tollan::Ref<SystemEventData> data = MakeSystemData();
    // The selection is read again for each send, because a submit receiver may change it; a cancel
    // in the same frame then goes to the new selection. Both sends share one event record, so a
    // consumed mark left by the first is still there for the second.
    if (Input::GetButtonDown(m_SubmitButtonName))
        UIEvents::SendTo<ISubmitReceiver>(m_System->get_selection(), data, EventDispatch::get_submitCall());
    if (Input::GetButtonDown(m_CancelButtonName))
        UIEvents::SendTo<ICancelReceiver>(m_System->get_selection(), data, EventDispatch::get_cancelCall());
    return data->Virtualget_isConsumed();
}

bool StandaloneInputModule::ProcessTouches() { return ProcessTouchPointers(this); }

void StandaloneInputModule::HandleTouchPress(tollan::Ref<PointerData> pointer, bool pressed, bool released)
{
    HandleTouchPointerPress(this, pointer, pressed, released);
}

// Handles one button's changes for this frame. Press comes before release, so a click that starts
// and ends within one frame gets both in the right order.
void StandaloneInputModule::HandleButtonPress(tollan::Ref<ButtonFrameData> frameData)
{
    tollan::Ref<PointerData> pointer = frameData->pointer;
    if (frameData->WentDownThisFrame())
        PressPointer(this, pointer, false);
    if (frameData->WentUpThisFrame())
    {
        ReleasePointer(pointer);
        tollan::Ref<GameObject> go = pointer->pointerCurrentRaycast.hitObject;
        // If the object under the pointer is no longer the one it entered, hover is first cleared
        // and then set to the current object, so the old target is left before the new one is
        // entered.
        if (!SameObject(go.Get(), pointer->enterTarget.Get()))
        {
            UpdateHover(pointer, nullptr);
            UpdateHover(pointer, go);
        }
    }
}

void StandaloneInputModule::ProcessMouseOfFirst() { ProcessMouse(0); }

// All three buttons come from one reading of the mouse. The left button goes first and alone
// drives hover and scrolling; the others add only their own press and drag.
void StandaloneInputModule::ProcessMouse(int32_t id)
{
    tollan::Ref<MouseFrame> frame = VirtualReadMouse(id);
    tollan::Ref<ButtonFrameData> left = frame->ButtonEntry(PointerButton::Primary)->frameData;
    HandleButtonPress(left);
    VirtualProcessHover(left->pointer);
    VirtualProcessDragging(left->pointer);
    for (PointerButton button : {PointerButton::Secondary, PointerButton::Tertiary})
    {
        tollan::Ref<ButtonFrameData> data = frame->ButtonEntry(button)->frameData;
        HandleButtonPress(data);
        VirtualProcessDragging(data->pointer);
    }
    tollan::Ref<PointerData> pointer = left->pointer;
    const Vector2 scroll = pointer->scrollAmount;
    // The squared length covers both axes and either sign: a scroll of (0, -1) gives 1 and is
    // sent, while (0, 0) sends nothing.
    if (!NearlyZero(scroll.x * scroll.x + scroll.y * scroll.y))
    {
        // The search starts at the object under the pointer and climbs to the nearest one that can
        // take a scroll. If there is none, the target is null and the send reaches nobody.
        tollan::Ref<GameObject> target = UIEvents::FindReceivingObject<IScrollReceiver>(pointer->pointerCurrentRaycast.hitObject);
        UIEvents::SendUpChain<IScrollReceiver>(target, pointer, EventDispatch::get_scrollCall());
    }
}

tollan::String* StandaloneInputModule::get_horizontalAxisName() { return m_HorizontalAxisName; }
// The axis and button names are passed to Input at every read, so a new name takes effect at the
// next one.
void StandaloneInputModule::set_horizontalAxisName(tollan::String* value) { m_HorizontalAxisName = value; }
tollan::String* StandaloneInputModule::get_verticalAxisName() { return m_VerticalAxisName; }
void StandaloneInputModule::set_verticalAxisName(tollan::String* value) { m_VerticalAxisName = value; }
tollan::String* StandaloneInputModule::get_submitButtonName() { return m_SubmitButtonName; }
void StandaloneInputModule::set_submitButtonName(tollan::String* value) { m_SubmitButtonName = value; }
tollan::String* StandaloneInputModule::get_cancelButtonName() { return m_CancelButtonName; }
void StandaloneInputModule::set_cancelButtonName(tollan::String* value) { m_CancelButtonName = value; }
float StandaloneInputModule::get_movesPerSecond() { return m_MovesPerSecond; }
// The value is stored unchecked and used as a divisor in SendMove: 4 gives a wait of 0.25 s
// between repeats.
void StandaloneInputModule::set_movesPerSecond(float value) { m_MovesPerSecond = value; }
float StandaloneInputModule::get_repeatDelaySeconds() { return m_RepeatDelaySeconds; }
void StandaloneInputModule::set_repeatDelaySeconds(float value) { m_RepeatDelaySeconds = value; }
bool StandaloneInputModule::get_forceModuleActive() { return m_ForceModuleActive; }
// While set, IsSupported returns true without looking at the devices.
void StandaloneInputModule::set_forceModuleActive(bool value) { m_ForceModuleActive = value; }
int32_t StandaloneInputModule::get_moveRepeatCount() { return m_MoveRepeatCount; }
} // namespace QuarnEngine
