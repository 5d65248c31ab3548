// Selecting the input field's text with a pointer: a press places the caret in a field that already has focus
// (and starts editing where the on-screen keyboard edits), a drag moves the selection's focus to the character
// under the pointer, and a drag held outside the text steps the selection on from a routine.
#include <cstdint>

#include "ScriptingAPI/SDK/Script.h"

namespace QuarnEngine
{
namespace
{
constexpr float kMultiLineScrollWait = 0.1f;
constexpr float kOneLineScrollWait = 0.05f;
} // namespace

bool InputField::AcceptsPointer(tollan::Ref<PointerData> eventData)
{
    return VirtualIsInEffect() && VirtualAcceptsInteraction() && eventData->pressedButton == PointerButton::Primary &&
           Exists(m_TextView.Get()) && m_TouchKeyboard.Get() == nullptr;
}

void InputField::OnPointerPressed(tollan::Ref<PointerData> eventData)
{
    if (!AcceptsPointer(eventData))
        return;
    if (EventSystem* system = EventSystem::get_activeSystem().Get(); Exists(system))
        system->SetSelection(get_gameObject(), eventData);
    const bool hadFocus = m_HasFocus;
    Selectable::OnPointerPressed(eventData);
    TouchScreenKeyboard* keyboard = m_TouchKeyboard.Get();
    if (TouchScreenKeyboard::get_isSupported() && (keyboard == nullptr || !keyboard->get_active()))
    {
        VirtualOnSelected(eventData);
        return;
    }
    if (hadFocus)
    {
        const int32_t at = m_WindowStart + IndexAtPoint(ScreenPointToTextLocal(eventData->currentPosition));
        set_anchorPos(at);
        set_focusPos(at);
    }
    RefreshLabel();
    eventData->VirtualConsume();
}

void InputField::OnDragBegan(tollan::Ref<PointerData> eventData)
{
    if (AcceptsPointer(eventData))
        m_DragActive = true;
}

void InputField::OnDragEnded(tollan::Ref<PointerData> eventData)
{
    if (AcceptsPointer(eventData))
        m_DragActive = false;
}

void InputField::OnDragged(tollan::Ref<PointerData> eventData)
{
    if (!AcceptsPointer(eventData))
        return;
    RectTransform* rect = m_TextView->get_rectTransform().Get();
    Vector2 local{0.0f, 0.0f};
    RectTransformUtility::ScreenToLocalPointInRect(rect, eventData->currentPosition, eventData->get_pressCamera(), &local);
    set_focusPos(m_WindowStart + IndexAtPoint(local));
    RequestCaretRedraw();
    m_DragOutside =
        !RectTransformUtility::RectangleContainsScreenPoint(rect, eventData->currentPosition, eventData->get_pressCamera());
    if (m_DragOutside && m_DragRoutine.Get() == nullptr)
        m_DragRoutine = StartCoroutineOfEnumerator(AutoScrollWhileDragging(eventData)).Get();
    eventData->VirtualConsume();
}

tollan::Object* InputField::AutoScrollWhileDragging(tollan::Ref<PointerData> eventData)
{
    while (m_DragActive && m_DragOutside)
    {
        RectTransform* rect = m_TextView->get_rectTransform().Get();
        Vector2 local{0.0f, 0.0f};
        RectTransformUtility::ScreenToLocalPointInRect(rect, eventData->currentPosition, eventData->get_pressCamera(),
                                                       &local);
        Rect r = rect->get_rect();
        if (get_isMultiLine())
        {
            if (local.y > r.GetYMax())
                StepUp(true, true);
            else if (local.y < r.GetYMin())
                StepDown(true, true);
        }
        else if (local.x < r.GetXMin())
            StepLeft(true, false);
        else if (local.x > r.GetXMax())
            StepRight(true, false);
        RefreshLabel();
        co_yield New<WaitForSeconds>(get_isMultiLine() ? kMultiLineScrollWait : kOneLineScrollWait);
    }
    // The handle goes as well, so that the routine's record goes with it.
    tollan::Ref<Coroutine> running = m_DragRoutine;
    m_DragRoutine = nullptr;
    if (running.Get() != nullptr)
        StopCoroutineHandle(running);
}
} // namespace QuarnEngine
