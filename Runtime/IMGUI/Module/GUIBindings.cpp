// "QuarnEngine.GUI::" bindings over the current display's GUI state, with the GUI utility's pass depth, default
// skin, copy buffer, hot and keyboard controls, the settings' caret default and the GUI's two texture
// materials. The controls and the texture
// draw work only inside a GUI pass: called from elsewhere they raise System.ArgumentException, as a script
// outside OnGUI has no event to react to. The tint and depth are plain state and never raise.
#include "Runtime/IMGUI/Module/GUIBindings.h"

#include <cstdint>
#include <string>

#include "Platform/Tollan/String.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/IMGUI/Controls/GUIButton.h"
#include "Runtime/IMGUI/Controls/GUILabel.h"
#include "Runtime/IMGUI/Drawing/GUIDefaults.h"
#include "Runtime/IMGUI/Drawing/GUIMaterials.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/IMGUI/Drawing/GUIStyleDraw.h"
#include "Runtime/IMGUI/Interface/GUIStyle.h"
#include "Runtime/IMGUI/Module/GUIContentReader.h"
#include "Runtime/IMGUI/Module/GUIWindowBindings.h"
#include "Runtime/IMGUI/State/GUIState.h"
#include "Runtime/Player/Input/InputEvent.h"
#include "Runtime/Scripting/Core/NativeOfWrapper.h"

namespace GUICalls
{
/// The current display's state; null while the module has none.
GUIDisplayState* CurrentState()
{
    // The existence test comes first because GetCurrentGUIDisplayState yields a reference, which
    // has no way to say that there is no state.
    return GUIStatesExist() ? &GetCurrentGUIDisplayState() : nullptr;
}

// Gate of the label, button and toggle: it hands out the current state only while a pass is open
// on it. The final dereference relies on the raise not coming back, since the state may be null
// there.
GUIDisplayState& InsideOnGUI()
{
    GUIDisplayState* state = CurrentState();
    // The null test stands first so that passDepth is read only from a state that exists. A depth
    // of 1 or more passes; 0 counts as outside a pass.
    if (state == nullptr || state->passDepth <= 0)
        RaiseArgumentException("You can only call GUI functions from inside OnGUI.");
    return *state;
}

// The script's value is written in both cases: with the state's tint, or with opaque white when
// there is no state.
void GUI_INTERNAL_get_color(ColorRGBA* value)
{
    ColorRGBA* out = CheckScriptingArgumentNotNull(value);
    GUIDisplayState* state = CurrentState();
    *out = state != nullptr ? state->color : ColorRGBA{1.0f, 1.0f, 1.0f, 1.0f};
}

void GUI_INTERNAL_set_color(const ColorRGBA* value)
{
    // Copied before the state is looked up, so the argument is checked even when there is no state
    // to store the tint in.
    const ColorRGBA color = *CheckScriptingArgumentNotNull(value);
    if (GUIDisplayState* state = CurrentState())
        state->color = color;
}

// The value is stored as given, negative depths included, and is dropped when there is no state.
void GUI_set_depth(int32_t depth)
{
    if (GUIDisplayState* state = CurrentState())
        state->depth = depth;
}

/// What a native control draws: the style with the content read for the call, for its control ID and on flag.
struct StyleDrawing
{
    // Both pointers are borrowed. The content is the shared scratch record that the next
    // ReadGUIContent overwrites, so a StyleDrawing must not be kept beyond the call that built it,
    // nor used after another content has been read.
    const GUIStyle* style;
    const GUIContentNative* content;

    // Static, so that its address fits the plain callback in GUIControlDrawing. The context must
    // be the StyleDrawing paired with it there, because the cast back from void* checks nothing.
    static void Draw(void* context, GUIDisplayState& state, const Rectf& rect, int32_t controlID, bool on)
    {
        const auto* drawing = static_cast<const StyleDrawing*>(context);
        GUIStyleDraw(*drawing->style, state, rect, *drawing->content, controlID, on);
    }
    /// The label's look: never hovered, pressed or focused, the pointer left unmarked.
    static void DrawPlain(void* context, GUIDisplayState& state, const Rectf& rect, int32_t, bool)
    {
        const auto* drawing = static_cast<const StyleDrawing*>(context);
        // The control ID and the on flag are left unnamed because value-initialised flags replace
        // whatever they would have selected.
        GUIStyleDrawWithFlags(*drawing->style, state, rect, *drawing->content, GUIStyleFlags{});
    }
};

// Draws at once and returns nothing: a label takes no control ID here and reports no interaction.
void GUI_INTERNAL_CALL_DoLabel(const Rectf* position, ScriptingObjectPtr content, void* style)
{
    const Rectf rect = *CheckScriptingArgumentNotNull(position);
    // Checked before the style and content are read, so a call outside a pass raises the argument
    // error even when its style is bad too, and the scratch content stays as it was.
    GUIDisplayState& state = InsideOnGUI();
    // Braced initialisers run left to right: the style is resolved first, and if that raises, the
    // content is not read.
    StyleDrawing drawing{&GUIStyleRecordOrThrow(style), &ReadGUIContent(content)};
    // The drawing lives on this stack frame and is passed by address, so the callback may be used
    // only until this call returns. The tooltip goes separately, as the label handles it apart
    // from the look.
    GUILabelDraw(state, rect, drawing.content->tooltip, GUIControlDrawing{&StyleDrawing::DrawPlain, &drawing});
}

// Takes no ID from the script, unlike the toggle. The result is the button behaviour's answer for
// the current event, turned into 1 or 0.
ScriptingBool GUI_INTERNAL_CALL_DoButton(const Rectf* position, ScriptingObjectPtr content, void* style)
{
    const Rectf rect = *CheckScriptingArgumentNotNull(position);
    GUIDisplayState& state = InsideOnGUI();
    StyleDrawing drawing{&GUIStyleRecordOrThrow(style), &ReadGUIContent(content)};
    return GUIButtonBehaviour(state, rect, GUIControlDrawing{&StyleDrawing::Draw, &drawing}) ? 1 : 0;
}

// The script supplies the control ID and the present value, and gets back the value that the
// toggle behaviour answers with. The native side keeps no on/off state in this call, so the script
// must store the result.
ScriptingBool GUI_INTERNAL_CALL_DoToggle(const Rectf* position, int32_t id, ScriptingBool value,
                                         ScriptingObjectPtr content, void* style)
{
    const Rectf rect = *CheckScriptingArgumentNotNull(position);
    GUIDisplayState& state = InsideOnGUI();
    StyleDrawing drawing{&GUIStyleRecordOrThrow(style), &ReadGUIContent(content)};
    // Any non-zero value counts as on: 2 goes in as true, and a true result comes back as 1.
    return GUIToggleBehaviour(state, rect, value != 0, id, GUIControlDrawing{&StyleDrawing::Draw, &drawing}) ? 1 : 0;
}

ScriptingBool GUI_get_usePageScrollbars()
{
    // A fixed answer that consults no state, so it is the same inside and outside a pass.
    return 1;
}

void GUI_InternalRepaintEditorWindow()
{
    // This player repaints every frame: there is no window to ask.
}

// Without a state the depth reads as 0, the same as outside a pass, which agrees with the test in
// InsideOnGUI.
int32_t GUIUtility_Internal_GetGUIDepth()
{
    GUIDisplayState* state = CurrentState();
    return state != nullptr ? state->passDepth : 0;
}

// The fallback of 1 means one pixel per point, so scaling by it changes nothing.
float GUIUtility_Internal_GetPixelsPerPoint()
{
    GUIDisplayState* state = CurrentState();
    return state != nullptr ? state->pixelsPerPoint : 1.0f;
}

ScriptingObjectPtr GUIUtility_Internal_GetDefaultSkin(int32_t)
{
    // One built-in skin serves every skin mode.
    return TwinOf(GetDefaultGUISkin(0));
}

ScriptingStringPtr GUIUtility_get_systemCopyBuffer()
{
    const std::u16string& text = GetGUICopyBuffer();
    // The length is passed along and counts UTF-16 units, not characters: a surrogate pair adds 2.
    return tollan::NewStringFromUTF16(text.data(), int32_t(text.size()));
}

void GUIUtility_set_systemCopyBuffer(ScriptingStringPtr value)
{
    const char16_t* units = tollan::GetStringChars(static_cast<const tollan::String*>(value));
    // A string without characters to read empties the copy buffer. The length is asked for only
    // when the units pointer is not null.
    SetGUICopyBuffer(units != nullptr ? std::u16string(units, size_t(tollan::GetStringLength(value))) : std::u16string());
}

// The hot control lies in the state shared by the displays, not in the current display's own, so
// this does not go through CurrentState. 0 stands for no hot control.
int32_t GUIUtility_Internal_GetHotControl()
{
    GUISharedState* shared = GetGUISharedStatePtr();
    return shared != nullptr ? shared->hotControl : 0;
}

// The ID is stored unchecked; passing 0 frees the hot control.
void GUIUtility_Internal_SetHotControl(int32_t id)
{
    if (GUISharedState* shared = GetGUISharedStatePtr())
        shared->hotControl = id;
}

// Unlike the hot control, keyboard focus is kept per display, so the answer depends on which
// display is current.
int32_t GUIUtility_get_keyboardControl()
{
    GUIDisplayState* state = CurrentState();
    return state != nullptr ? state->keyboardControl : 0;
}

/// The caret's blink period, in seconds, of a skin that sets none.
float GUISettings_Internal_GetCursorFlashSpeed()
{
    constexpr float kDefaultCaretBlinkPeriod = 2.0f;
    return kDefaultCaretBlinkPeriod;
}

void GUI_set_changed(ScriptingBool changed)
{
    // Stored as exactly 0 or 1, whatever non-zero value the script passes.
    if (GUIDisplayState* state = CurrentState())
        state->changed = changed != 0 ? 1 : 0;
}

ScriptingBool GUI_get_enabled()
{
    GUIDisplayState* state = CurrentState();
    // The conditional binds looser than the "or": the result is 1 when there is no state or when
    // its flag is set. The GUI thus reads as enabled without a module.
    return state == nullptr || state->enabled != 0 ? 1 : 0;
}

void GUI_set_enabled(ScriptingBool enabled)
{
    if (GUIDisplayState* state = CurrentState())
        state->enabled = enabled != 0 ? 1 : 0;
}

ScriptingObjectPtr GUI_get_blendMaterial()
{
    // The script's blend material is the native clip material; what goes back is its managed twin,
    // not the native object.
    return TwinOf(GetGUIClipMaterial());
}

ScriptingObjectPtr GUI_get_blitMaterial()
{
    return TwinOf(GetGUIBlitMaterial());
}
} // namespace GUICalls

// Each entry pairs a managed method's full name with its native function. Changing a name or a
// parameter list here needs the same change in the managed declaration.
void RegisterIMGUIBindings()
{
    using namespace GUICalls;
    RegisterBinding("QuarnEngine.GUI::INTERNAL_get_color", &GUI_INTERNAL_get_color);
    RegisterBinding("QuarnEngine.GUI::INTERNAL_set_color", &GUI_INTERNAL_set_color);
    RegisterBinding("QuarnEngine.GUI::set_depth", &GUI_set_depth);
    RegisterBinding("QuarnEngine.GUI::INTERNAL_CALL_DoLabel", &GUI_INTERNAL_CALL_DoLabel);
    RegisterBinding("QuarnEngine.GUI::INTERNAL_CALL_DoButton", &GUI_INTERNAL_CALL_DoButton);
    RegisterBinding("QuarnEngine.GUI::INTERNAL_CALL_DoToggle", &GUI_INTERNAL_CALL_DoToggle);
    RegisterBinding("QuarnEngine.GUI::set_changed", &GUI_set_changed);
    RegisterBinding("QuarnEngine.GUI::get_enabled", &GUI_get_enabled);
    RegisterBinding("QuarnEngine.GUI::set_enabled", &GUI_set_enabled);
    RegisterBinding("QuarnEngine.GUI::get_blendMaterial", &GUI_get_blendMaterial);
    RegisterBinding("QuarnEngine.GUI::get_blitMaterial", &GUI_get_blitMaterial);
    RegisterBinding("QuarnEngine.GUI::get_usePageScrollbars", &GUI_get_usePageScrollbars);
    RegisterBinding("QuarnEngine.GUI::InternalRepaintEditorWindow", &GUI_InternalRepaintEditorWindow);
    RegisterBinding("QuarnEngine.GUIUtility::Internal_GetGUIDepth", &GUIUtility_Internal_GetGUIDepth);
    RegisterBinding("QuarnEngine.GUIUtility::Internal_GetDefaultSkin", &GUIUtility_Internal_GetDefaultSkin);
    RegisterBinding("QuarnEngine.GUIUtility::Internal_GetPixelsPerPoint", &GUIUtility_Internal_GetPixelsPerPoint);
    RegisterBinding("QuarnEngine.GUISettings::Internal_GetCursorFlashSpeed", &GUISettings_Internal_GetCursorFlashSpeed);
    RegisterBinding("QuarnEngine.GUIUtility::get_systemCopyBuffer", &GUIUtility_get_systemCopyBuffer);
    RegisterBinding("QuarnEngine.GUIUtility::set_systemCopyBuffer", &GUIUtility_set_systemCopyBuffer);
    RegisterBinding("QuarnEngine.GUIUtility::Internal_GetHotControl", &GUIUtility_Internal_GetHotControl);
    RegisterBinding("QuarnEngine.GUIUtility::Internal_SetHotControl", &GUIUtility_Internal_SetHotControl);
    RegisterBinding("QuarnEngine.GUIUtility::get_keyboardControl", &GUIUtility_get_keyboardControl);
    // The other groups register themselves from here, so one call to this function enters the
    // events, styles, clips and windows as well.
    RegisterEventBindings();
    RegisterStylePartBindings();
    RegisterGUIStyleBindings();
    RegisterGUIStyleDrawBindings();
    RegisterGUIClipBindings();
    RegisterGUIWindowBindings();
}
