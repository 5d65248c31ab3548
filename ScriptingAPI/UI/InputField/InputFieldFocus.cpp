// The input field's focus: a request that begins editing at the next LateUpdate, the start and end of an
// edit (the text restored when it was cancelled, then the end-of-edit listeners), the event-system receivers,
// and the queued key and command events handled while editing.
#include <cstdint>

#include "Platform/Tollan/String.h"
#include "ScriptingAPI/SDK/Delegates.h"
#include "ScriptingAPI/SDK/Script.h"

namespace QuarnEngine
{
namespace
{
constexpr int32_t kKeyDownEvent = 4;
constexpr int32_t kValidateCommandEvent = 13;
constexpr int32_t kExecuteCommandEvent = 14;
// The platform code whose fields wait for a tap rather than opening on selection.
constexpr int32_t kNoActivationOnSelectPlatform = 31;
} // namespace

// Without an on-screen keyboard the edit happens in the text element itself, and LateUpdate then
// has no keyboard to synchronise.
bool InputField::EditsInPlace() { return !TouchScreenKeyboard::get_isSupported(); }
bool InputField::ActivatesOnSelect() { return Application::get_platform() != kNoActivationOnSelectPlatform; }

// Sets a flag and leaves the start of the edit to LateUpdate. Calling it during an edit is
// harmless to that edit: LateUpdate clears the flag and carries on.
void InputField::RequestFocus()
{
    Text* view = m_TextView.Get();
    if (!Exists(view) || !Exists(view->get_font()) || !VirtualIsInEffect() || !VirtualAcceptsInteraction())
        return;
    TouchScreenKeyboard* keyboard = m_TouchKeyboard.Get();
    // An edit whose keyboard has gone inactive gets it back here, filled with the field's text,
    // before SyncKeyboard can take the inactive keyboard as the end of the edit.
    if (m_HasFocus && keyboard != nullptr && !keyboard->get_active())
    {
        keyboard->set_active(true);
        keyboard->set_text(m_Content);
    }
    m_ActivateNextFrame = true;
}

void InputField::LateUpdate()
{
    if (m_ActivateNextFrame)
    {
        // Cleared whether or not an edit starts, so a request made while the field already has
        // focus does not linger and reopen the field after that edit ends.
        m_ActivateNextFrame = false;
        if (!m_HasFocus)
        {
            BeginEditing();
            return;
        }
    }
    if (EditsInPlace() || !m_HasFocus)
        return;
    SyncKeyboard();
}

void InputField::BeginEditing()
{
    // Selection comes before the snapshot below, because get_currentText reads an active
    // keyboard's text only while this object is the selected one.
    EventSystem* system = EventSystem::get_activeSystem().Get();
    if (Exists(system) && !SameObject(system->get_selection(), get_gameObject()))
        system->SetSelection(get_gameObject(), system->get_selectionEventData());
    if (TouchScreenKeyboard::get_isSupported())
    {
        OpenKeyboard();
        JumpToEnd(false);
    }
    else
    {
        Input::set_imeCompositionMode(IMECompositionMode::On);
        SelectEverything();
    }
    // Must be set before RefreshLabel, which otherwise treats the field as idle: it would show the
    // empty hint and reset the window to the whole content.
    m_HasFocus = true;
    // What EndEditing puts back when the edit is cancelled. The flag is cleared with it so that an
    // earlier cancelled edit cannot undo this one.
    m_TextBeforeEdit = get_currentText();
    m_EditCancelled = false;
    ShowCaretNow();
    RefreshLabel();
}

// Reached from deselection, disabling and a key that stops editing. The focus test makes a second
// call do nothing, so the listeners hear of one edit once.
void InputField::EndEditing()
{
    if (!m_HasFocus)
        return;
    m_PressedLookShown = false;
    // Dropped before the text is restored and the listeners run, so a listener that causes another
    // EndEditing returns at the test above.
    m_HasFocus = false;
    if (Graphic* hint = m_EmptyHint.Get(); Exists(hint))
        hint->set_enabled(IsNullOrEmpty(m_Content));
    if (Exists(m_TextView.Get()) && VirtualAcceptsInteraction())
    {
        // The restore precedes RaiseEditEnded, which passes m_Content, so after a cancel the
        // listeners receive the old text.
        if (m_EditCancelled)
            set_currentText(m_TextBeforeEdit);
        if (TouchScreenKeyboard* keyboard = m_TouchKeyboard.Get())
        {
            keyboard->set_active(false);
            // With the handle gone, get_currentText falls back to m_Content and AcceptsPointer,
            // which requires a null keyboard, can accept presses again.
            m_TouchKeyboard = nullptr;
        }
        m_AnchorIndex = 0;
        m_FocusIndex = 0;
        RaiseEditEnded();
        Input::set_imeCompositionMode(IMECompositionMode::Auto);
    }
    RequestCaretRedraw();
}

void InputField::OnDisable()
{
    m_BlinkRoutine = nullptr;
    // Ends the edit while the callbacks and caret mesh still exist. It finishes by requesting a
    // caret redraw, so the rebuild registration is removed after it.
    EndEditing();
    if (Text* view = m_TextView.Get(); Exists(view))
    {
        view->UnregisterDirtyVerticesCallback(BindMethod<EventAction>(this, "RequestCaretRedraw"));
        view->UnregisterDirtyVerticesCallback(BindMethod<EventAction>(this, "RefreshLabel"));
    }
    CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(this);
    if (CanvasRenderer* renderer = m_CaretRenderer.Get(); Exists(renderer))
        renderer->Clear();
    if (Mesh* mesh = m_CaretMesh.Get(); Exists(mesh))
        Object::DestroyImmediate(mesh, false);
    m_CaretMesh = nullptr;
    Selectable::OnDisable();
}

void InputField::OnSelected(tollan::Ref<SystemEventData> eventData)
{
    Selectable::OnSelected(eventData);
    if (ActivatesOnSelect())
        RequestFocus();
}

// The event data may be null: EndEditFromKeyboard deselects the field that way.
void InputField::OnDeselected(tollan::Ref<SystemEventData> eventData)
{
    EndEditing();
    Selectable::OnDeselected(eventData);
}

void InputField::OnPointerClicked(tollan::Ref<PointerData> eventData)
{
    if (eventData->pressedButton == PointerButton::Primary)
        RequestFocus();
}

void InputField::OnSubmitted(tollan::Ref<SystemEventData> eventData)
{
    if (!VirtualIsInEffect() || !VirtualAcceptsInteraction())
        return;
    if (!m_HasFocus)
        m_ActivateNextFrame = true;
}

// Once Pressed has been shown, later states are replaced by Highlighted until EndEditing clears
// the flag. Pressed, then Normal, therefore shows as Pressed, then Highlighted.
void InputField::ApplyVisualState(SelectableState state, bool instant)
{
    if (m_PressedLookShown)
        state = SelectableState::Highlighted;
    else if (state == SelectableState::Pressed)
        m_PressedLookShown = true;
    Selectable::ApplyVisualState(state, instant);
}

void InputField::OnSelectedUpdate(tollan::Ref<SystemEventData> eventData)
{
    if (!m_HasFocus)
        return;
    // One event object is created on first use and refilled by PopEvent for each queued event.
    if (m_EventScratch.Get() == nullptr)
        m_EventScratch = New<Event>().Get();
    bool consumed = false;
    bool stopped = false;
    while (Event::PopEvent(m_EventScratch))
    {
        Event* queued = m_EventScratch.Get();
        const auto raw = static_cast<int32_t>(queued->get_rawType());
        if (raw == kKeyDownEvent)
        {
            consumed = true;
            if (HandleKey(queued) == KeyOutcome::StopEditing)
            {
                EndEditing();
                RefreshLabel();
                stopped = true;
                // Events still in the queue are left there, since the field is no longer editing.
                break;
            }
        }
        const auto type = static_cast<int32_t>(queued->get_type());
        if ((type == kValidateCommandEvent || type == kExecuteCommandEvent) &&
            TextEquals(queued->get_commandName(), "SelectAll"))
        {
            SelectEverything();
            consumed = true;
        }
    }
    // One refresh covers the whole batch of events; the stopping path has already done its own.
    if (!stopped && consumed)
        RefreshLabel();
    eventData->VirtualConsume();
}
} // namespace QuarnEngine
