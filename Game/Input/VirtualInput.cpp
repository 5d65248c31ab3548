// The virtual-input registry and its two back ends: named axes and buttons that on-screen controls drive, or
// the engine's own input answering the same questions.
#include "Game/Game.h"
#include "Game/Input/InputData.h"
#include "ScriptingAPI/SDK/Script.h"

namespace Game
{
namespace QE = QuarnEngine;

namespace
{
/// The frame count before any frame: a fresh button reads neither down nor up in the first frames.
constexpr int32_t kNeverFrame = -5;

/// A dictionary key as managed code passes one: null raises System.ArgumentNullException.
QE::String* VirtualKey(QE::String* name)
{
    if (name == nullptr)
        QE::RaiseSystemException("ArgumentNullException", "Value cannot be null.\nParameter name: key");
    return name;
}

// A missing name gives null, because TryGetValue then leaves nothing in `found`. A null name is
// different: VirtualKey raises before the table is asked.
template <class State>
QE::Ref<State> FindState(QE::Ref<QE::Dictionary<QE::String*, State*>> states, QE::String* name)
{
    State* found = nullptr;
    states->TryGetValue(VirtualKey(name), &found);
    return found;
}

// The device back end's driving methods all end here, so a control that drives the wrong back end
// gets an exception instead of being silently ignored.
[[noreturn]] void RefuseDriving()
{
    QE::RaiseSystemException("InvalidOperationException", Data::kDeviceBackendRefusal);
}

/// The touch back end's axis of that name, made and registered when missing.
VirtualAxisState* TouchAxis(TouchInputBackend* backend, QE::String* name)
{
    if (VirtualAxisState* axis = (FindState(backend->axes, name)).Get())
        return axis;
    VirtualAxisState* axis = (QE::New<VirtualAxisState>()).Get();
    axis->ConstructFollowing(name);
    // Registration goes through the registry to the active back end. The new axis therefore lands
    // in this back end's table only while this one is active, as it is when the call itself came
    // through the registry.
    VirtualInputRegistry::AddAxis(axis);
    return axis;
}

// Works as TouchAxis does, so asking about an unknown button also creates it; the fresh button
// reads as not held, not down and not up.
VirtualButtonState* TouchButton(TouchInputBackend* backend, QE::String* name)
{
    if (VirtualButtonState* button = (FindState(backend->buttons, name)).Get())
        return button;
    VirtualButtonState* button = (QE::New<VirtualButtonState>()).Get();
    button->ConstructFollowing(name);
    VirtualInputRegistry::AddButton(button);
    return button;
}

// Read anew on each call, so a change made by SelectBackend takes effect with the very next
// question.
QE::Ref<VirtualInputBackend> ActiveBackend()
{
    return VirtualInputRegistry::Statics()->activeBackend;
}
} // namespace

// The axis state.

void VirtualAxisState::ConstructFollowing(QE::String* axisName)
{
    // Axes made this way follow the input settings, which keeps their names out of the back end's
    // alwaysVirtual list.
    ConstructNamed(axisName, true);
}

void VirtualAxisState::ConstructNamed(QE::String* axisName, bool follows)
{
    value = 0.0f;
    name = axisName;
    followsInputSettings = follows;
}

void VirtualAxisState::Update(float newValue)
{
    value = newValue;
}

float VirtualAxisState::GetValue()
{
    return value;
}

// The same number as GetValue: the axis stores just what was last written and smooths nothing.
float VirtualAxisState::GetValueRaw()
{
    return value;
}

// Removes by name from whichever back end is active now, not from the one the axis was added to.
void VirtualAxisState::Remove()
{
    VirtualInputRegistry::RemoveAxis(name);
}

// The button state.

void VirtualButtonState::ConstructFollowing(QE::String* buttonName)
{
    ConstructNamed(buttonName, true);
}

void VirtualButtonState::ConstructNamed(QE::String* buttonName, bool follows)
{
    // With -5 in both fields the down and up tests look for frame -4, which no frame count
    // reaches.
    lastPressedFrame = kNeverFrame;
    releasedFrame = kNeverFrame;
    pressed = false;
    name = buttonName;
    followsInputSettings = follows;
}

// Repeated calls while the button is held change nothing. Without this check each call would move
// the pressed frame forward, and a held button would read as down again and again.
void VirtualButtonState::Pressed()
{
    if (pressed)
        return;
    pressed = true;
    lastPressedFrame = QE::Time::get_frameCount();
}

// Unlike Pressed, this stamps the frame on every call, whether or not the button was held.
void VirtualButtonState::Released()
{
    pressed = false;
    releasedFrame = QE::Time::get_frameCount();
}

void VirtualButtonState::Remove()
{
    VirtualInputRegistry::RemoveButton(name);
}

bool VirtualButtonState::GetButton()
{
    return pressed;
}

// True only in the frame after the press: pressed in frame 10, it reads down in frame 11 and no
// longer in frame 12. The sum is made in 64 bits so that adding one cannot overflow.
bool VirtualButtonState::GetButtonDown()
{
    return int64_t(lastPressedFrame) + 1 == int64_t(QE::Time::get_frameCount());
}

// The same one-frame delay as GetButtonDown, counted from the release.
bool VirtualButtonState::GetButtonUp()
{
    return int64_t(releasedFrame) + 1 == int64_t(QE::Time::get_frameCount());
}

// The shared base.

void VirtualInputBackend::Construct()
{
    // Each back end gets tables of its own, so a name registered with one is unknown to the other.
    axes = QE::Dictionary<QE::String*, VirtualAxisState*>::New();
    buttons = QE::Dictionary<QE::String*, VirtualButtonState*>::New();
    alwaysVirtual = QE::List<QE::String*>::New();
    pointerPosition = QE::Vector3{0.0f, 0.0f, 0.0f};
}

bool VirtualInputBackend::HasAxis(QE::String* name)
{
    return axes->ContainsKey(VirtualKey(name));
}

bool VirtualInputBackend::HasButton(QE::String* name)
{
    return buttons->ContainsKey(VirtualKey(name));
}

void VirtualInputBackend::AddAxis(QE::Ref<VirtualAxisState> axis)
{
    QE::String* name = axis->name;
    // The first registration of a name wins: a second is logged as an error and dropped, and the
    // first axis stays in place. A null name raises here, before the table is changed.
    if (HasAxis(name))
    {
        QE::Debug::LogError(QE::Concat(Data::kDuplicateAxisText, name, Data::kDuplicateTail));
        return;
    }
    axes->Add(name, axis.Get());
    // Only axes that do not follow the input settings are listed as always virtual.
    if (!axis->followsInputSettings)
        alwaysVirtual->Add(name);
}

void VirtualInputBackend::AddButton(QE::Ref<VirtualButtonState> button)
{
    QE::String* name = button->name;
    // The same rule as for axes, in a separate table, so an axis and a button may share one name.
    if (HasButton(name))
    {
        QE::Debug::LogError(QE::Concat(Data::kDuplicateButtonText, name, Data::kDuplicateTail));
        return;
    }
    buttons->Add(name, button.Get());
    if (!button->followsInputSettings)
        alwaysVirtual->Add(name);
}

void VirtualInputBackend::RemoveAxis(QE::String* name)
{
    // A name that is not registered is passed over quietly; a null name raises.
    axes->Remove(VirtualKey(name));
}

void VirtualInputBackend::RemoveButton(QE::String* name)
{
    buttons->Remove(VirtualKey(name));
}

// Gives null for an unknown name and never creates one, unlike the touch back end's own lookup.
QE::Ref<VirtualAxisState> VirtualInputBackend::FindAxis(QE::String* name)
{
    return FindState(axes, name);
}

// The three setters write one coordinate each, so the position can be built up piece by piece; the
// touch back end is the one that reports it.
void VirtualInputBackend::SetPointerX(float x)
{
    pointerPosition.x = x;
}

void VirtualInputBackend::SetPointerY(float y)
{
    pointerPosition.y = y;
}

void VirtualInputBackend::SetPointerZ(float z)
{
    pointerPosition.z = z;
}

// The touch back end.

void TouchInputBackend::Construct()
{
    VirtualInputBackend::Construct();
}

// The unnamed flag asks for the raw value and is ignored, since a touch axis has just one value.
// The first read of an unknown name registers it and gives 0.
float TouchInputBackend::GetAxis(QE::String* name, bool)
{
    return TouchAxis(this, name)->value;
}

bool TouchInputBackend::GetButton(QE::String* name)
{
    return TouchButton(this, name)->GetButton();
}

bool TouchInputBackend::GetButtonDown(QE::String* name)
{
    return TouchButton(this, name)->GetButtonDown();
}

bool TouchInputBackend::GetButtonUp(QE::String* name)
{
    return TouchButton(this, name)->GetButtonUp();
}

void TouchInputBackend::PressButton(QE::String* name)
{
    TouchButton(this, name)->Pressed();
}

void TouchInputBackend::ReleaseButton(QE::String* name)
{
    TouchButton(this, name)->Released();
}

// The axis stays at 1 until something else is written; a control must call CentreAxis on release,
// as nothing returns it to 0 by itself.
void TouchInputBackend::PushAxisPositive(QE::String* name)
{
    TouchAxis(this, name)->Update(1.0f);
}

void TouchInputBackend::PushAxisNegative(QE::String* name)
{
    TouchAxis(this, name)->Update(-1.0f);
}

void TouchInputBackend::CentreAxis(QE::String* name)
{
    TouchAxis(this, name)->Update(0.0f);
}

void TouchInputBackend::SetAxisValue(QE::String* name, float value)
{
    TouchAxis(this, name)->Update(value);
}

QE::Vector3 TouchInputBackend::PointerPosition()
{
    return pointerPosition;
}

// The device back end.

void DeviceInputBackend::Construct()
{
    VirtualInputBackend::Construct();
}

// Here the flag does matter: it chooses between the engine's raw axis and its ordinary one. No
// table is used, so names must be known to the engine's input.
float DeviceInputBackend::GetAxis(QE::String* name, bool raw)
{
    return raw ? QE::Input::GetAxisRaw(name) : QE::Input::GetAxis(name);
}

bool DeviceInputBackend::GetButton(QE::String* name)
{
    return QE::Input::GetButton(name);
}

bool DeviceInputBackend::GetButtonDown(QE::String* name)
{
    return QE::Input::GetButtonDown(name);
}

bool DeviceInputBackend::GetButtonUp(QE::String* name)
{
    return QE::Input::GetButtonUp(name);
}

void DeviceInputBackend::PressButton(QE::String*)
{
    RefuseDriving();
}

void DeviceInputBackend::ReleaseButton(QE::String*)
{
    RefuseDriving();
}

void DeviceInputBackend::PushAxisPositive(QE::String*)
{
    RefuseDriving();
}

void DeviceInputBackend::PushAxisNegative(QE::String*)
{
    RefuseDriving();
}

void DeviceInputBackend::CentreAxis(QE::String*)
{
    RefuseDriving();
}

void DeviceInputBackend::SetAxisValue(QE::String*, float)
{
    RefuseDriving();
}

// Reports the mouse, so values written through the pointer setters do not show here.
QE::Vector3 DeviceInputBackend::PointerPosition()
{
    return QE::Input::get_mousePosition();
}

// The registry.

void VirtualInputRegistry::StaticConstructor()
{
    // Both back ends are made once and kept for good; touch is the active one until SelectBackend
    // says otherwise.
    StaticFields* registry = Statics();
    registry->touchBackend = QE::New<TouchInputBackend>();
    registry->deviceBackend = QE::New<DeviceInputBackend>();
    registry->activeBackend = registry->touchBackend;
}

// Mode 1 selects touch and 0 the device; any other number leaves the choice as it is. Axes and
// buttons already registered stay with their old back end and are not carried over.
void VirtualInputRegistry::SelectBackend(int32_t mode)
{
    StaticFields* registry = Statics();
    if (mode == 1)
        registry->activeBackend = registry->touchBackend;
    else if (mode == 0)
        registry->activeBackend = registry->deviceBackend;
}

// Asks the active back end's table only. With the device back end active, an axis the engine
// itself knows is still reported missing unless it was registered there.
bool VirtualInputRegistry::AxisExists(QE::String* name)
{
    return ActiveBackend()->HasAxis(name);
}

bool VirtualInputRegistry::ButtonExists(QE::String* name)
{
    return ActiveBackend()->HasButton(name);
}

void VirtualInputRegistry::AddAxis(QE::Ref<VirtualAxisState> axis)
{
    ActiveBackend()->AddAxis(axis);
}

void VirtualInputRegistry::AddButton(QE::Ref<VirtualButtonState> button)
{
    ActiveBackend()->AddButton(button);
}

QE::Ref<VirtualAxisState> VirtualInputRegistry::FindAxis(QE::String* name)
{
    return ActiveBackend()->FindAxis(name);
}

void VirtualInputRegistry::RemoveAxis(QE::String* name)
{
    // Checked here so that the exception names the parameter "name"; RemoveButton leaves the check
    // to the back end, whose message says "key".
    if (name == nullptr)
        QE::RaiseSystemException("ArgumentNullException", "Value cannot be null.\nParameter name: name");
    ActiveBackend()->RemoveAxis(name);
}

void VirtualInputRegistry::RemoveButton(QE::String* name)
{
    ActiveBackend()->RemoveButton(name);
}

// Passes false for the raw flag where GetAxisRaw passes true; only the device back end tells the
// two apart.
float VirtualInputRegistry::GetAxis(QE::String* name)
{
    return ActiveBackend()->VirtualGetAxis(name, false);
}

float VirtualInputRegistry::GetAxisRaw(QE::String* name)
{
    return ActiveBackend()->VirtualGetAxis(name, true);
}

bool VirtualInputRegistry::GetButton(QE::String* name)
{
    return ActiveBackend()->VirtualGetButton(name);
}

bool VirtualInputRegistry::GetButtonDown(QE::String* name)
{
    return ActiveBackend()->VirtualGetButtonDown(name);
}

bool VirtualInputRegistry::GetButtonUp(QE::String* name)
{
    return ActiveBackend()->VirtualGetButtonUp(name);
}

// This and the other driving calls, down to SetAxisValue, work only while touch is active; with
// the device back end they raise InvalidOperationException.
void VirtualInputRegistry::PressButton(QE::String* name)
{
    ActiveBackend()->VirtualPressButton(name);
}

void VirtualInputRegistry::ReleaseButton(QE::String* name)
{
    ActiveBackend()->VirtualReleaseButton(name);
}

void VirtualInputRegistry::PushAxisPositive(QE::String* name)
{
    ActiveBackend()->VirtualPushAxisPositive(name);
}

void VirtualInputRegistry::PushAxisNegative(QE::String* name)
{
    ActiveBackend()->VirtualPushAxisNegative(name);
}

void VirtualInputRegistry::CentreAxis(QE::String* name)
{
    ActiveBackend()->VirtualCentreAxis(name);
}

void VirtualInputRegistry::SetAxisValue(QE::String* name, float value)
{
    ActiveBackend()->VirtualSetAxisValue(name, value);
}

QE::Vector3 VirtualInputRegistry::PointerPosition()
{
    return ActiveBackend()->VirtualPointerPosition();
}

// The pointer setters are not refused by the device back end: the value is stored there, but its
// PointerPosition does not read it.
void VirtualInputRegistry::SetPointerX(float x)
{
    ActiveBackend()->SetPointerX(x);
}

void VirtualInputRegistry::SetPointerY(float y)
{
    ActiveBackend()->SetPointerY(y);
}

void VirtualInputRegistry::SetPointerZ(float z)
{
    ActiveBackend()->SetPointerZ(z);
}
} // namespace Game
