// The push button: firing its listeners on a primary click or a submit, and the submit's pressed flash that
// fades back on the unscaled clock.
#include "ScriptingAPI/SDK/Script.h"

namespace QuarnEngine
{
void ClickEvent::Construct() { PersistentEvent::Construct(); }

void Button::Construct()
{
    // The button's listener list first, then the selectable's defaults.
    m_OnPressed = New<ClickEvent>().Get();
    Selectable::Construct();
}

tollan::Ref<ClickEvent> Button::get_onPressed() { return m_OnPressed; }
void Button::set_onPressed(tollan::Ref<ClickEvent> value) { m_OnPressed = value; }

void Button::Fire()
{
    if (!VirtualIsInEffect() || !VirtualAcceptsInteraction())
        return;
    m_OnPressed->InvokeEvent();
}

void Button::OnPointerClicked(tollan::Ref<PointerData> eventData)
{
    if (eventData->pressedButton != PointerButton::Primary)
        return;
    Fire();
}

void Button::OnSubmitted(tollan::Ref<SystemEventData>)
{
    Fire();
    // A listener may have disabled the button: then there is nothing to flash.
    if (!VirtualIsInEffect() || !VirtualAcceptsInteraction())
        return;
    VirtualApplyVisualState(SelectableState::Pressed, false);
    StartCoroutineOfEnumerator(FadeBackAfterSubmit());
}

tollan::Object* Button::FadeBackAfterSubmit()
{
    const float fadeSeconds = m_Colors.m_FadeDuration;
    float elapsed = 0.0f;
    while (elapsed < fadeSeconds)
    {
        elapsed += Time::get_unscaledDeltaTime();
        co_yield nullptr;
    }
    VirtualApplyVisualState(m_VisualState, false);
}
} // namespace QuarnEngine
