// The style's drawing and measuring: each hands the native record and the content to the native GUI, which
// works on the current display's GUI state.
#include <cmath>

#include "ScriptingAPI/QuarnEngine.h"
#include "ScriptingAPI/SDK/Strings.h"

namespace QuarnEngine
{
// Packs a style's drawing state into argument records, or passes rectangles and colours by
// address, and reads sizes back through out parameters. The plain draws take their hover, active
// and focus flags from the caller, while the text-selection draw works them out from the mouse
// position and the current hot and keyboard controls. The cursor draw and the selection draw share
// one blink calculation based on real time, and both return without drawing when there is no
// active skin or no current event.
void GUIStyle::DrawEmpty(Rect position, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
{
    DrawWithFlags(position, GUIContent::Statics()->none, isHover, isActive, on, hasKeyboardFocus);
}

void GUIStyle::DrawWithFlags(Rect position, tollan::Ref<GUIContent> content, bool isHover, bool isActive, bool on,
                             bool hasKeyboardFocus)
{
    // The record is a local passed by address, so it is valid only until Internal_Draw returns.
    // Value-initialising it leaves any field not set below at zero.
    Internal_DrawArguments arguments{};
    arguments.nativeStyle = m_Ptr;
    arguments.area = position;
    arguments.hoverFlag = isHover ? 1 : 0;
    arguments.activeFlag = isActive ? 1 : 0;
    arguments.onFlag = on ? 1 : 0;
    arguments.focusFlag = hasKeyboardFocus ? 1 : 0;
    Internal_Draw(content, &arguments);
}

void GUIStyle::DrawForControl(Rect position, tollan::Ref<GUIContent> content, int32_t controlID)
{
    DrawForControlOn(position, content, controlID, false);
}

void GUIStyle::DrawForControlOn(Rect position, tollan::Ref<GUIContent> content, int32_t controlID, bool on)
{
    // A null content is logged and dropped before the native call. DrawForControl comes through
    // here too, so it has the same guard.
    if (content == nullptr)
    {
        Debug::LogError("GUIStyle.Draw: the content is null"_ms);
        return;
    }
    INTERNAL_CALL_Internal_Draw2(m_Ptr, &position, content, controlID, on);
}

void GUIStyle::DrawPrefixLabel(Rect position, tollan::Ref<GUIContent> content, int32_t controlID)
{
    INTERNAL_CALL_Internal_DrawPrefixLabel(m_Ptr, &position, content, controlID, false);
}

Color GUIStyle::BlinkingCaretColour(tollan::Ref<GUISettings> settings)
{
    // A skin's negative period already reads the native default.
    const float period = settings->get_caretBlinkPeriod();
    // The remainder is how far the present blink cycle has run. With a period of 1 second and 2.3
    // seconds elapsed, the phase is 0.3 and the caret shows; at 2.7 seconds it is 0.7 and the
    // caret is hidden.
    const float phase = std::fmod(Time::get_realtimeSinceStartup() - Internal_GetCursorFlashOffset(), period);
    // A zero period makes the remainder above NaN, so it is tested first and gives a caret that
    // does not blink. The hidden half of the cycle returns a colour with zero alpha rather than
    // skipping the draw.
    return period == 0.0f || phase / period < 0.5f ? settings->get_caretColour() : Color{0.0f, 0.0f, 0.0f, 0.0f};
}

void GUIStyle::DrawCursor(Rect position, tollan::Ref<GUIContent> content, int32_t, int32_t character)
{
    tollan::Ref<Event> current = Event::get_current();
    // The caret is drawn on the repaint event alone; other events leave before the skin is looked
    // up.
    if (current == nullptr || current->get_type() != EventType::Repaint)
        return;
    tollan::Ref<GUISkin> skin = GUI::get_activeSkin();
    if (skin == nullptr)
        return;
    Color colour = BlinkingCaretColour(skin->get_skinSettings());
    INTERNAL_CALL_Internal_DrawCursor(m_Ptr, &position, content, character, &colour);
}

void GUIStyle::DrawWithSelection(Rect position, tollan::Ref<GUIContent> content, int32_t controlID, int32_t firstIndex,
                                 int32_t lastIndex)
{
    DrawWithTextSelection(position, content, controlID, firstIndex, lastIndex, false);
}

void GUIStyle::DrawWithTextSelection(Rect position, tollan::Ref<GUIContent> content, int32_t controlID,
                                     int32_t firstIndex, int32_t lastIndex, bool asComposition)
{
    tollan::Ref<GUISkin> skin = GUI::get_activeSkin();
    tollan::Ref<Event> current = Event::get_current();
    if (skin == nullptr || current == nullptr)
        return;
    tollan::Ref<GUISettings> settings = skin->get_skinSettings();
    const Vector2 mouse = current->get_mousePosition();
    Internal_DrawWithTextSelectionArguments arguments{};
    arguments.nativeStyle = m_Ptr;
    arguments.area = position;
    arguments.firstIndex = firstIndex;
    arguments.lastIndex = lastIndex;
    arguments.cursorColour = BlinkingCaretColour(settings);
    arguments.selectionColour = settings->get_highlightColour();
    // The near edges count as inside and the far edges do not, so two rectangles that touch never
    // both hover. With x at 10 and a width of 20, a mouse at 10 is inside and one at 30 is
    // outside.
    arguments.hoverFlag = mouse.x >= position.x && mouse.x < position.x + position.width && mouse.y >= position.y &&
                                  mouse.y < position.y + position.height
                              ? 1
                              : 0;
    arguments.activeFlag = controlID == GUIUtility::get_hotControl() ? 1 : 0;
    // Holding the keyboard control is not enough: the shared drawKeyboardFocus switch must be on
    // as well.
    arguments.focusFlag = controlID == GUIUtility::get_keyboardControl() && Statics()->drawKeyboardFocus ? 1 : 0;
    arguments.compositionFlag = asComposition ? 1 : 0;
    Internal_DrawWithTextSelection(content, &arguments);
}

Vector2 GUIStyle::CalcSize(tollan::Ref<GUIContent> content)
{
    Vector2 size{};
    Internal_CalcSize(m_Ptr, content, &size);
    return size;
}

Vector2 GUIStyle::CalcSizeWithConstraints(tollan::Ref<GUIContent> content, Vector2 constraints)
{
    Vector2 size{};
    INTERNAL_CALL_Internal_CalcSizeWithConstraints(m_Ptr, content, &constraints, &size);
    return size;
}

float GUIStyle::CalcHeight(tollan::Ref<GUIContent> content, float width)
{
    return Internal_CalcHeight(m_Ptr, content, width);
}

void GUIStyle::CalcMinMaxWidth(tollan::Ref<GUIContent> content, float* minWidth, float* maxWidth)
{
    Internal_CalcMinMaxWidth(m_Ptr, content, minWidth, maxWidth);
}

Vector2 GUIStyle::GetCursorPixelPosition(Rect position, tollan::Ref<GUIContent> content, int32_t cursorStringIndex)
{
    Vector2 result{};
    INTERNAL_CALL_Internal_GetCursorPixelPosition(m_Ptr, &position, content, cursorStringIndex, &result);
    return result;
}

int32_t GUIStyle::GetCursorStringIndex(Rect position, tollan::Ref<GUIContent> content, Vector2 cursorPixelPosition)
{
    return INTERNAL_CALL_Internal_GetCursorStringIndex(m_Ptr, &position, content, &cursorPixelPosition);
}
} // namespace QuarnEngine
