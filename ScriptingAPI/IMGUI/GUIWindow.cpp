// GUI windows as scripts declare them, and the managed half of a window's run: its layout records, its skin and
// its body.
#include "ScriptingAPI/QuarnEngine.h"
#include "ScriptingAPI/SDK/ArrayRef.h"
#include "ScriptingAPI/SDK/Exceptions.h"

namespace QuarnEngine
{
// Shows a window through the native GUI and runs its script body when called back. The callback
// selects the window's own stored layout, opens a layout pass, applies the window's skin, calls
// the body and then, on the layout event, lays out what the body recorded. The skin in force
// before is put back at the end.
Rect GUI::ShowWindow(int32_t id, Rect clientRect, tollan::Ref<WindowFunction> func, tollan::Ref<GUIContent> title,
                     tollan::Ref<GUIStyle> style)
{
    GUIUtility::EnsureInsideGUIPass();
    return DoWindow(id, clientRect, func, title, style, get_activeSkin(), true);
}

Rect GUI::DoWindow(int32_t id, Rect clientRect, tollan::Ref<WindowFunction> func, tollan::Ref<GUIContent> title,
                   tollan::Ref<GUIStyle> style, tollan::Ref<GUISkin> skin, bool forceRectOnLayout)
{
    Rect result{};
    INTERNAL_CALL_DoWindow(id, &clientRect, func, title, style, skin, forceRectOnLayout, &result);
    return result;
}

void GUI::CallWindowDelegate(tollan::Ref<WindowFunction> func, int32_t id, tollan::Ref<GUISkin> skin,
                             int32_t forceRect, float width, float height, tollan::Ref<GUIStyle> style)
{
    GUILayoutUtility::SelectStoredLayout(id, true);
    // The skin has to be read before ApplySkin replaces it below, since it is what the last line
    // restores.
    tollan::Ref<GUISkin> kept = Statics()->s_Skin;
    tollan::Ref<Event> current = Event::get_current();
    const bool layout = current != nullptr && current->get_type() == EventType::Layout;
    ArrayRef<LayoutOption*> options;
    // A forced size becomes two layout options, and only on the layout event; otherwise the
    // options stay null.
    if (layout && forceRect != 0)
    {
        constexpr int32_t kSizeOptions = 2; // the exact width and the exact height
        options = ArrayRef<LayoutOption*>::New(kSizeOptions);
        options[0] = GUIAutoLayout::ExactWidthOption(width);
        options[1] = GUIAutoLayout::ExactHeightOption(height);
    }
    GUILayoutUtility::BeginWindowPass(id, style, options);
    ApplySkin(skin);
    if (func == nullptr)
        RaiseSystemException("NullReferenceException", "Object reference not set to an instance of an object");
    func->Call(id);
    // Layout has to follow the body, because the body's calls are what fill the group with
    // entries.
    if (layout)
        GUILayoutUtility::LayoutScreen();
    ApplySkin(kept);
}
} // namespace QuarnEngine
