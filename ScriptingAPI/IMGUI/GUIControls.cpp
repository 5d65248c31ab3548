// The label, the box, the push button and the toggle: the guard that a GUI pass is running, the control ID
// where the control takes one, and the native control or the style's draw on a repaint.
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
void* GUI::StylePointer(tollan::Ref<GUIStyle> style)
{
    return style->m_Ptr;
}

void GUI::ShowLabel(Rect position, tollan::Ref<GUIContent> content, tollan::Ref<GUIStyle> style)
{
    GUIUtility::EnsureInsideGUIPass();
    DoLabel(position, content, StylePointer(style));
}

void GUI::ShowBox(Rect position, tollan::Ref<GUIContent> content, tollan::Ref<GUIStyle> style)
{
    GUIUtility::EnsureInsideGUIPass();
    const int32_t id = GUIUtility::GetControlID(Statics()->s_BoxHint, FocusType::Passive);
    if (Event::get_current()->get_type() == EventType::Repaint)
        style->DrawForControlOn(position, content, id, false);
}

bool GUI::PushButton(Rect position, tollan::String* text)
{
    GUIUtility::EnsureInsideGUIPass();
    // A player whose bundle holds no skin draws the button in the style of nothing rather than failing.
    tollan::Ref<GUISkin> skin = get_activeSkin();
    tollan::Ref<GUIStyle> style = skin != nullptr ? skin->get_buttonStyle() : GUIStyle::get_noneStyle();
    return DoButton(position, GUIContent::TempText(text), StylePointer(style));
}

bool GUI::PushButtonStyled(Rect position, tollan::Ref<GUIContent> content, tollan::Ref<GUIStyle> style)
{
    GUIUtility::EnsureInsideGUIPass();
    return DoButton(position, content, StylePointer(style));
}

bool GUI::ToggleSwitch(Rect position, bool value, tollan::Ref<GUIContent> content, tollan::Ref<GUIStyle> style)
{
    GUIUtility::EnsureInsideGUIPass();
    const int32_t id = GUIUtility::GetControlIDWithRect(Statics()->s_ToggleHint, FocusType::NotFocusable, position);
    return DoToggle(position, id, value, content, StylePointer(style));
}

void GUI::DoLabel(Rect position, tollan::Ref<GUIContent> content, void* style)
{
    INTERNAL_CALL_DoLabel(&position, content, style);
}

bool GUI::DoButton(Rect position, tollan::Ref<GUIContent> content, void* style)
{
    return INTERNAL_CALL_DoButton(&position, content, style);
}

bool GUI::DoToggle(Rect position, int32_t id, bool value, tollan::Ref<GUIContent> content, void* style)
{
    return INTERNAL_CALL_DoToggle(&position, id, value, content, style);
}
} // namespace QuarnEngine
