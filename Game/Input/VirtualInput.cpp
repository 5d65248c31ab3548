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
tollan::String* VirtualKey(tollan::String* name)
{
    if (name == nullptr)
        QE::RaiseSystemException("ArgumentNullException", "Value cannot be null.\nParameter name: key");
    return name;
}

template <class State>
QE::Ref<State> FindState(QE::Ref<tollan::Dictionary<tollan::String*, State*>> states, tollan::String* name)
{
    State* found = nullptr;
    states->TryGetValue(VirtualKey(name), &found);
    return found;
}

[[noreturn]] void RefuseDriving()
{
    QE::RaiseSystemException("InvalidOperationException", Data::kDeviceBackendRefusal);
}

/// The touch back end's axis of that name, made and registered when missing.
VirtualAxisState* TouchAxis(TouchInputBackend* backend, tollan::String* name)
{
    if (VirtualAxisState* axis = (FindState(backend->axes, name)).Get())
        return axis;
    VirtualAxisState* axis = (QE::New<VirtualAxisState>()).Get();
    axis->ConstructFollowing(name);
    VirtualInputRegistry::AddAxis(axis);
    return axis;
}

VirtualButtonState* TouchButton(TouchInputBackend* backend, tollan::String* name)
{
    if (VirtualButtonState* button = (FindState(backend->buttons, name)).Get())
        return button;
    VirtualButtonState* button = (QE::New<VirtualButtonState>()).Get();
    button->ConstructFollowing(name);
    VirtualInputRegistry::AddButton(button);
    return button;
}

QE::Ref<VirtualInputBackend> ActiveBackend()
{
    return VirtualInputRegistry::Statics()->activeBackend;
}
} // namespace

// The axis state.

void VirtualAxisState::ConstructFollowing(tollan::String* axisName)
{
    ConstructNamed(axisName, true);
}

void VirtualAxisState::ConstructNamed(tollan::String* axisName, bool follows)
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

float VirtualAxisState::GetValueRaw()
{
    return value;
}

void VirtualAxisState::Remove()
{
    VirtualInputRegistry::RemoveAxis(name);
}

// The button state.

void VirtualButtonState::ConstructFollowing(tollan::String* buttonName)
{
    ConstructNamed(buttonName, true);
}

void VirtualButtonState::ConstructNamed(tollan::String* buttonName, bool follows)
{
    lastPressedFrame = kNeverFrame;
    releasedFrame = kNeverFrame;
    pressed = false;
    name = buttonName;
    followsInputSettings = follows;
}

void VirtualButtonState::Pressed()
{
    if (pressed)
        return;
    pressed = true;
    lastPressedFrame = QE::Time::get_frameCount();
}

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

bool VirtualButtonState::GetButtonDown()
{
    return int64_t(lastPressedFrame) + 1 == int64_t(QE::Time::get_frameCount());
}

bool VirtualButtonState::GetButtonUp()
{
    return int64_t(releasedFrame) + 1 == int64_t(QE::Time::get_frameCount());
}

// The shared base.

void VirtualInputBackend::Construct()
{
    axes = tollan::Dictionary<tollan::String*, VirtualAxisState*>::New();
    buttons = tollan::Dictionary<tollan::String*, VirtualButtonState*>::New();
    alwaysVirtual = tollan::List<tollan::String*>::New();
    pointerPosition = QE::Vector3{0.0f, 0.0f, 0.0f};
}

bool VirtualInputBackend::HasAxis(tollan::String* name)
{
    return axes->ContainsKey(VirtualKey(name));
}

bool VirtualInputBackend::HasButton(tollan::String* name)
{
    return buttons->ContainsKey(VirtualKey(name));
}

void VirtualInputBackend::AddAxis(QE::Ref<VirtualAxisState> axis)
{
    tollan::String* name = axis->name;
    if (HasAxis(name))
    {
        QE::Debug::LogError(QE::Concat(Data::kDuplicateAxisText, name, Data::kDuplicateTail));
        return;
    }
    axes->Add(name, axis.Get());
    if (!axis->followsInputSettings)
        alwaysVirtual->Add(name);
}

void VirtualInputBackend::AddButton(QE::Ref<VirtualButtonState> button)
{
    tollan::String* name = button->name;
    if (HasButton(name))
    {
        QE::Debug::LogError(QE::Concat(Data::kDuplicateButtonText, name, Data::kDuplicateTail));
        return;
    }
    buttons->Add(name, button.Get());
    if (!button->followsInputSettings)
        alwaysVirtual->Add(name);
}

void VirtualInputBackend::RemoveAxis(tollan::String* name)
{
    axes->Remove(VirtualKey(name));
}

void VirtualInputBackend::RemoveButton(tollan::String* name)
{
    buttons->Remove(VirtualKey(name));
}

QE::Ref<VirtualAxisState> VirtualInputBackend::FindAxis(tollan::String* name)
{
    return FindState(axes, name);
}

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

float TouchInputBackend::GetAxis(tollan::String* name, bool)
{
    return TouchAxis(this, name)->value;
}

bool TouchInputBackend::GetButton(tollan::String* name)
{
    return TouchButton(this, name)->GetButton();
}

bool TouchInputBackend::GetButtonDown(tollan::String* name)
{
    return TouchButton(this, name)->GetButtonDown();
}

bool TouchInputBackend::GetButtonUp(tollan::String* name)
{
    return TouchButton(this, name)->GetButtonUp();
}

void TouchInputBackend::PressButton(tollan::String* name)
{
    TouchButton(this, name)->Pressed();
}

void TouchInputBackend::ReleaseButton(tollan::String* name)
{
    TouchButton(this, name)->Released();
}

void TouchInputBackend::PushAxisPositive(tollan::String* name)
{
    TouchAxis(this, name)->Update(1.0f);
}

void TouchInputBackend::PushAxisNegative(tollan::String* name)
{
    TouchAxis(this, name)->Update(-1.0f);
}

void TouchInputBackend::CentreAxis(tollan::String* name)
{
    TouchAxis(this, name)->Update(0.0f);
}

void TouchInputBackend::SetAxisValue(tollan::String* name, float value)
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

float DeviceInputBackend::GetAxis(tollan::String* name, bool raw)
{
    return raw ? QE::Input::GetAxisRaw(name) : QE::Input::GetAxis(name);
}

bool DeviceInputBackend::GetButton(tollan::String* name)
{
    return QE::Input::GetButton(name);
}

bool DeviceInputBackend::GetButtonDown(tollan::String* name)
{
    return QE::Input::GetButtonDown(name);
}

bool DeviceInputBackend::GetButtonUp(tollan::String* name)
{
    return QE::Input::GetButtonUp(name);
}

void DeviceInputBackend::PressButton(tollan::String*)
{
    RefuseDriving();
}

void DeviceInputBackend::ReleaseButton(tollan::String*)
{
    RefuseDriving();
}

void DeviceInputBackend::PushAxisPositive(tollan::String*)
{
    RefuseDriving();
}

void DeviceInputBackend::PushAxisNegative(tollan::String*)
{
    RefuseDriving();
}

void DeviceInputBackend::CentreAxis(tollan::String*)
{
    RefuseDriving();
}

void DeviceInputBackend::SetAxisValue(tollan::String*, float)
{
    RefuseDriving();
}

QE::Vector3 DeviceInputBackend::PointerPosition()
{
    return QE::Input::get_mousePosition();
}

// The registry.

void VirtualInputRegistry::StaticConstructor()
{
    StaticFields* registry = Statics();
    registry->touchBackend = QE::New<TouchInputBackend>();
    registry->deviceBackend = QE::New<DeviceInputBackend>();
    registry->activeBackend = registry->touchBackend;
}

void VirtualInputRegistry::SelectBackend(int32_t mode)
{
    StaticFields* registry = Statics();
    if (mode == 1)
        registry->activeBackend = registry->touchBackend;
    else if (mode == 0)
        registry->activeBackend = registry->deviceBackend;
}

bool VirtualInputRegistry::AxisExists(tollan::String* name)
{
    return ActiveBackend()->HasAxis(name);
}

bool VirtualInputRegistry::ButtonExists(tollan::String* name)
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

QE::Ref<VirtualAxisState> VirtualInputRegistry::FindAxis(tollan::String* name)
{
    return ActiveBackend()->FindAxis(name);
}

void VirtualInputRegistry::RemoveAxis(tollan::String* name)
{
    if (name == nullptr)
        QE::RaiseSystemException("ArgumentNullException", "Value cannot be null.\nParameter name: name");
    ActiveBackend()->RemoveAxis(name);
}

void VirtualInputRegistry::RemoveButton(tollan::String* name)
{
    ActiveBackend()->RemoveButton(name);
}

float VirtualInputRegistry::GetAxis(tollan::String* name)
{
    return ActiveBackend()->VirtualGetAxis(name, false);
}

float VirtualInputRegistry::GetAxisRaw(tollan::String* name)
{
    return ActiveBackend()->VirtualGetAxis(name, true);
}

bool VirtualInputRegistry::GetButton(tollan::String* name)
{
    return ActiveBackend()->VirtualGetButton(name);
}

bool VirtualInputRegistry::GetButtonDown(tollan::String* name)
{
    return ActiveBackend()->VirtualGetButtonDown(name);
}

bool VirtualInputRegistry::GetButtonUp(tollan::String* name)
{
    return ActiveBackend()->VirtualGetButtonUp(name);
}

void VirtualInputRegistry::PressButton(tollan::String* name)
{
    ActiveBackend()->VirtualPressButton(name);
}

void VirtualInputRegistry::ReleaseButton(tollan::String* name)
{
    ActiveBackend()->VirtualReleaseButton(name);
}

void VirtualInputRegistry::PushAxisPositive(tollan::String* name)
{
    ActiveBackend()->VirtualPushAxisPositive(name);
}

void VirtualInputRegistry::PushAxisNegative(tollan::String* name)
{
    ActiveBackend()->VirtualPushAxisNegative(name);
}

void VirtualInputRegistry::CentreAxis(tollan::String* name)
{
    ActiveBackend()->VirtualCentreAxis(name);
}

void VirtualInputRegistry::SetAxisValue(tollan::String* name, float value)
{
    ActiveBackend()->VirtualSetAxisValue(name, value);
}

QE::Vector3 VirtualInputRegistry::PointerPosition()
{
    return ActiveBackend()->VirtualPointerPosition();
}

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
