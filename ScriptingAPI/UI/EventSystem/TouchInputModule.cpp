// The touch-only input module: touches through the pointer modules' shared press handling, or the left mouse
// button as one touch where touch is not supported; no navigation, submit, cancel or selection update.
#include <string>

#include "Platform/Tollan/String.h"
#include "ScriptingAPI/SDK/Objects.h"
#include "ScriptingAPI/UI/EventSystem/PointerPresses.h"

namespace QuarnEngine
{
void TouchInputModule::Construct() { PointerInputModuleBase::Construct(); }

void TouchInputModule::PreUpdate()
{
    // Shift first, then read: WantsActivation needs the positions of two successive updates to
    // detect movement.
    m_PreviousMousePosition = m_CurrentMousePosition;
    const Vector3 mouse = Input::get_mousePosition();
    m_CurrentMousePosition = Vector2{mouse.x, mouse.y};
}

// The mouse stands in for a finger exactly when the platform reports no touch support.
bool TouchInputModule::SimulatesTouch() { return !Input::get_touchSupported(); }

// Without touch support only the force flag makes this true, so the simulated touch depends on
// that flag here.
bool TouchInputModule::IsSupported() { return m_ForceModuleActive || Input::get_touchSupported(); }

bool TouchInputModule::WantsActivation()
{
    if (!InputModuleBase::WantsActivation())
        return false;
    if (m_ForceModuleActive)
        return true;
    // In simulation a left click or any mouse movement asks for activation; otherwise a touch in
    // phase 0, 1 or 2 does.
    if (SimulatesTouch())
    {
        const Vector2 moved{m_CurrentMousePosition.x - m_PreviousMousePosition.x,
                            m_CurrentMousePosition.y - m_PreviousMousePosition.y};
        return Input::GetMouseButtonDown(0) || moved.x * moved.x + moved.y * moved.y > 0.0f;
    }
    for (int32_t i = 0; i < Input::get_touchCount(); ++i)
        if (const int32_t phase = Input::GetTouchAt(i).m_Phase; phase == 0 || phase == 1 || phase == 2)
            return true;
    return false;
}

void TouchInputModule::Deactivate() { ReleaseAllPointers(); }

// Real touches and the simulated one exclude each other, so one frame never handles both.
void TouchInputModule::ProcessFrame()
{
    if (SimulatesTouch())
        ProcessMouseAsTouch();
    else
        ProcessTouches();
}

void TouchInputModule::ProcessTouches() { ProcessTouchPointers(this); }

void TouchInputModule::HandleTouchPress(tollan::Ref<PointerData> pointer, bool pressed, bool released)
{
    HandleTouchPointerPress(this, pointer, pressed, released);
}

// Feeds the left button through the same press handling as a real touch, with button down as the
// touch's start and button up as its end.
void TouchInputModule::ProcessMouseAsTouch()
{
    tollan::Ref<MouseFrame> frame = VirtualReadMouse(0);
    tollan::Ref<ButtonFrameData> left = frame->ButtonEntry(PointerButton::Primary)->frameData;
    tollan::Ref<PointerData> pointer = left->pointer;
    // A touch that has just begun has not moved yet. Without the reset, mouse travel from before
    // the press would count as the finger's first movement.
    if (left->WentDownThisFrame())
        pointer->frameDelta = Vector2{0.0f, 0.0f};
    HandleTouchPress(pointer, left->WentDownThisFrame(), left->WentUpThisFrame());
    // A finger exists only while it is down, so hover and drag follow the mouse only while the
    // button is held. In the frame of the release this is skipped.
    if (Input::GetMouseButton(0))
    {
        VirtualProcessHover(pointer);
        VirtualProcessDragging(pointer);
    }
}

tollan::String* TouchInputModule::ToTouchDebugString()
{
    const bool simulating = SimulatesTouch();
    std::string text = simulating ? "Input simulated from the mouse\n" : "Input from touches\n";
    if (simulating)
    {
        // There may be no such pointer yet, in which case the text is just its heading.
        tollan::Ref<PointerData> pointer = LastPointer(-1);
        if (pointer.Get() != nullptr)
            text += tollan::StringToUTF8(pointer->ToDebugString());
    }
    else
        for (int32_t i = 0; i < pointerOrder->GetCount(); ++i)
        {
            tollan::Ref<PointerData> pointer = pointerOrder->GetItem(i);
            text += "Pointer " + std::to_string(pointer->pointerNumber) + ": " +
                    tollan::StringToUTF8(pointer->ToDebugString()) + "\n";
        }
    return tollan::NewString(text.c_str());
}

bool TouchInputModule::get_forceModuleActive() { return m_ForceModuleActive; }
void TouchInputModule::set_forceModuleActive(bool value) { m_ForceModuleActive = value; }
} // namespace QuarnEngine
