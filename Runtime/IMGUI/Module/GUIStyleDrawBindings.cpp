// "QuarnEngine.GUIStyle::" internal calls that draw and measure: each takes the native style record a managed
// style made (any other address raises System.NullReferenceException "GetRef") and works on the current
// display's GUI state; the managed content is read through ReadGUIContent.
#include <cstdint>
#include <string>

#include "Platform/Tollan/String.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/IMGUI/Dispatch/OnGUIDispatcher.h"
#include "Runtime/IMGUI/Drawing/GUIStyleDraw.h"
#include "Runtime/IMGUI/Interface/GUIStyle.h"
#include "Runtime/IMGUI/Module/GUIBindings.h"
#include "Runtime/IMGUI/Module/GUIContentReader.h"
#include "Runtime/IMGUI/Module/OwnedRecords.h"
#include "Runtime/IMGUI/State/GUIState.h"
#include "Runtime/Scripting/Core/NativeOfWrapper.h"
#include "Runtime/Textures/Texture.h"

namespace
{
/// The record `Internal_Draw` is handed, as the managed struct lays it out.
struct DrawArguments
{
    // This address arrives from managed code as it stands, so it must pass GUIStyleRecordOrThrow
    // before anything is read through it.
    void* nativeStyle;
    Rectf area;
    // Each flag is a full 32-bit integer, and any nonzero value counts as set: 2 reads as true
    // just as 1 does. Order and width must match the managed struct, or every later flag is read
    // from the wrong place.
    int32_t hoverFlag, activeFlag, onFlag, focusFlag;
};

/// The record `Internal_DrawWithTextSelection` is handed, as the managed struct lays it out.
struct SelectionArguments
{
    void* nativeStyle;
    Rectf area;
    // Both indices are passed on exactly as received; they are neither sorted nor clamped here.
    int32_t firstIndex, lastIndex;
    ColorRGBA cursorColour, selectionColour;
    int32_t hoverFlag, activeFlag, onFlag, focusFlag, compositionFlag;
};

// Keeps the strings beside the native record built from them, so the text lives as long as the
// record that refers to it.
struct ContentScratch
{
    std::u16string text, tooltip;
    GUIContentNative native;
};

// One scratch serves every content read, so a result of ReadGUIContent holds only until the next
// read. A caller that needs it longer must copy it, as the prefix label and the window declaration
// do.
ContentScratch& Scratch()
{
    static ContentScratch scratch;
    return scratch;
}

// A null managed string, or one without characters, becomes empty rather than an error. The length
// is taken from the string object and not from a terminator, so a zero unit inside the text is
// kept.
void CopyString(std::u16string& into, ScriptingStringPtr string)
{
    const char16_t* units =
        string != nullptr ? tollan::GetStringChars(static_cast<const tollan::String*>(string)) : nullptr;
    if (units == nullptr)
        into.clear();
    else
        into.assign(units, size_t(tollan::GetStringLength(string)));
}

/// The current display's state; outside any (no states yet) a state of its own, so measuring still works.
GUIDisplayState& State()
{
    if (GUIStatesExist())
        return GetCurrentGUIDisplayState();
    // Built on first use and then kept, so whatever one call leaves in it is there for the next
    // call made without GUI states.
    static GUIDisplayState detached;
    return detached;
}

// Draws with flags the caller has already worked out, unlike Internal_Draw2, which passes a
// control ID and leaves the flags to the drawing code. The argument record is checked first, then
// the style, and the content is read last.
void Internal_Draw(ScriptingObjectPtr content, const DrawArguments* arguments)
{
    const DrawArguments& a = *CheckScriptingArgumentNotNull(arguments);
    const GUIStyle& style = GUIStyleRecordOrThrow(a.nativeStyle);
    GUIStyleFlags flags;
    flags.hover = a.hoverFlag != 0;
    flags.active = a.activeFlag != 0;
    flags.on = a.onFlag != 0;
    flags.keyboardFocus = a.focusFlag != 0;
    GUIStyleDrawWithFlags(style, State(), a.area, ReadGUIContent(content), flags);
}

// Only the `on` state comes from the caller; the control ID goes along in place of the hover,
// active and focus flags.
void INTERNAL_CALL_Internal_Draw2(void* target, const Rectf* position, ScriptingObjectPtr content, int32_t controlID,
                                  ScriptingBool on)
{
    const GUIStyle& style = GUIStyleRecordOrThrow(target);
    const Rectf rect = *CheckScriptingArgumentNotNull(position);
    GUIStyleDraw(style, State(), rect, ReadGUIContent(content), controlID, on != 0);
}

// Ends in the same GUIStyleDraw call as Internal_Draw2, but hands it a private copy of the content
// instead of the shared scratch.
void INTERNAL_CALL_Internal_DrawPrefixLabel(void* target, const Rectf* position, ScriptingObjectPtr content,
                                            int32_t controlID, ScriptingBool on)
{
    const GUIStyle& style = GUIStyleRecordOrThrow(target);
    const Rectf rect = *CheckScriptingArgumentNotNull(position);
    // The label's own copy, which the next content read leaves alone.
    static ContentScratch label;
    // This refers to the shared scratch, so its text, tooltip and image must all be taken before
    // any other content is read.
    const GUIContentNative& read = ReadGUIContent(content);
    label.text.assign(read.text);
    label.tooltip.assign(read.tooltip);
    // Rebuilt on every call, and only after both strings are assigned, so that it is made from
    // their present buffers and lengths.
    label.native = GUIContentNative{label.text, label.tooltip, read.image};
    GUIStyleDraw(style, State(), rect, label.native, controlID, on != 0);
}

// The flags follow the same nonzero rule as in Internal_Draw; the selection range, composition
// flag and two colours are gathered into one GUITextSelection.
void Internal_DrawWithTextSelection(ScriptingObjectPtr content, const SelectionArguments* arguments)
{
    const SelectionArguments& a = *CheckScriptingArgumentNotNull(arguments);
    const GUIStyle& style = GUIStyleRecordOrThrow(a.nativeStyle);
    GUIStyleFlags flags;
    flags.hover = a.hoverFlag != 0;
    flags.active = a.activeFlag != 0;
    flags.on = a.onFlag != 0;
    flags.keyboardFocus = a.focusFlag != 0;
    GUITextSelection selection;
    selection.firstIndex = a.firstIndex;
    selection.lastIndex = a.lastIndex;
    selection.composition = a.compositionFlag != 0;
    selection.cursorColour = a.cursorColour;
    selection.selectionColour = a.selectionColour;
    GUIStyleDrawWithTextSelection(style, State(), a.area, ReadGUIContent(content), flags, selection);
}

// The colour comes by pointer and is null-checked like the rectangle; the index is passed on
// without a range check.
void INTERNAL_CALL_Internal_DrawCursor(void* target, const Rectf* position, ScriptingObjectPtr content, int32_t index,
                                       const ColorRGBA* cursorColour)
{
    const GUIStyle& style = GUIStyleRecordOrThrow(target);
    const Rectf rect = *CheckScriptingArgumentNotNull(position);
    const ColorRGBA colour = *CheckScriptingArgumentNotNull(cursorColour);
    GUIStyleDrawCursor(style, State(), rect, ReadGUIContent(content), index, colour);
}

// Despite its name this returns the dispatcher's last input time for the current display, or 0
// when there is no dispatcher.
float Internal_GetCursorFlashOffset()
{
    const OnGUIDispatcher* dispatcher = GetOnGUIDispatcherPtr();
    return dispatcher != nullptr ? dispatcher->GetLastInputTime(GetCurrentGUIDisplay()) : 0.0f;
}

// Measures without limits by passing a default Vector2f where the constrained variant passes the
// caller's limits.
void Internal_CalcSize(void* target, ScriptingObjectPtr content, Vector2f* size)
{
    // The result pointer is checked before the style and content are touched, so a null one raises
    // before any measuring is done.
    Vector2f* out = CheckScriptingArgumentNotNull(size);
    *out = GUIStyleCalcSize(GUIStyleRecordOrThrow(target), State(), ReadGUIContent(content), Vector2f{});
}

// The limits are copied before the result is written, so both pointers may name the same vector.
void INTERNAL_CALL_Internal_CalcSizeWithConstraints(void* target, ScriptingObjectPtr content,
                                                    const Vector2f* constraints, Vector2f* size)
{
    const Vector2f limits = *CheckScriptingArgumentNotNull(constraints);
    Vector2f* out = CheckScriptingArgumentNotNull(size);
    *out = GUIStyleCalcSize(GUIStyleRecordOrThrow(target), State(), ReadGUIContent(content), limits);
}

float Internal_CalcHeight(void* target, ScriptingObjectPtr content, float width)
{
    return GUIStyleCalcHeight(GUIStyleRecordOrThrow(target), State(), ReadGUIContent(content), width);
}

// Both pointers are checked before measuring starts, so a null maximum raises while the minimum is
// still unchanged.
void Internal_CalcMinMaxWidth(void* target, ScriptingObjectPtr content, float* minWidth, float* maxWidth)
{
    float* minimum = CheckScriptingArgumentNotNull(minWidth);
    float* maximum = CheckScriptingArgumentNotNull(maxWidth);
    GUIStyleCalcMinMaxWidth(GUIStyleRecordOrThrow(target), State(), ReadGUIContent(content), *minimum, *maximum);
}

// Goes from a string index to a point; Internal_GetCursorStringIndex goes the other way, from a
// point to an index, over the same style, rectangle and content.
void INTERNAL_CALL_Internal_GetCursorPixelPosition(void* target, const Rectf* position, ScriptingObjectPtr content,
                                                   int32_t index, Vector2f* result)
{
    const Rectf rect = *CheckScriptingArgumentNotNull(position);
    Vector2f* out = CheckScriptingArgumentNotNull(result);
    *out = GUIStyleGetCursorPixelPosition(GUIStyleRecordOrThrow(target), State(), rect, ReadGUIContent(content), index);
}
int32_t INTERNAL_CALL_Internal_GetCursorStringIndex(void* target, const Rectf* position, ScriptingObjectPtr content,
                                                    const Vector2f* point)
{
    const Rectf rect = *CheckScriptingArgumentNotNull(position);
    const Vector2f at = *CheckScriptingArgumentNotNull(point);
    return GUIStyleGetCursorStringIndex(GUIStyleRecordOrThrow(target), State(), rect, ReadGUIContent(content), at);
}
} // namespace

// The gate for style addresses from managed code. The look-up must find an owning GUIStyle record
// and that record must begin exactly at the address: a pointer 8 bytes into a record fails the
// second test and raises just like an unknown one.
const GUIStyle& GUIStyleRecordOrThrow(void* address)
{
    const GUIStyle* style = GUIRecords::OwnerOf<GUIStyle>(address, sizeof(GUIStyle));
    if (style == nullptr || style != address)
        RaiseNullException("%s", "GetRef");
    return *style;
}

// Fills the shared scratch from the managed content and returns a reference into it, which stays
// valid but changes with the next call.
const GUIContentNative& ReadGUIContent(ScriptingObjectPtr content)
{
    ContentScratch& scratch = Scratch();
    if (content == nullptr)
    {
        // A null content is only a warning: the caller goes on to draw or measure with empty text
        // and no image. All of the scratch is cleared, so nothing of the previous content shows
        // through.
        WarningString("GUIContent is null. Use GUIContent.none.");
        scratch.text.clear();
        scratch.tooltip.clear();
        scratch.native = GUIContentNative{};
        return scratch.native;
    }
    const auto* fields = static_cast<const ManagedGUIContentFields*>(content);
    CopyString(scratch.text, fields->text);
    CopyString(scratch.tooltip, fields->tooltip);
    const Texture* image = GetNativeOrNull<Texture>(fields->image);
    // Set after both copies, because copying may move or resize the strings the record is made
    // from.
    scratch.native.text = scratch.text;
    scratch.native.tooltip = scratch.tooltip;
    // The image is kept as an instance ID and not as a pointer; a missing texture gives
    // kInstanceIDNone.
    scratch.native.image = image != nullptr ? image->GetInstanceID() : kInstanceIDNone;
    return scratch.native;
}

void RegisterGUIStyleDrawBindings()
{
// The function's own name becomes part of the managed name: Internal_CalcSize is registered as
// "QuarnEngine.GUIStyle::Internal_CalcSize". Renaming one of these functions therefore changes the
// name managed code must call.
#define QUARN_STYLE_BINDING(member) RegisterBinding("QuarnEngine.GUIStyle::" #member, &member)
    QUARN_STYLE_BINDING(Internal_Draw);
    QUARN_STYLE_BINDING(INTERNAL_CALL_Internal_Draw2);
    QUARN_STYLE_BINDING(INTERNAL_CALL_Internal_DrawPrefixLabel);
    QUARN_STYLE_BINDING(Internal_DrawWithTextSelection);
    QUARN_STYLE_BINDING(INTERNAL_CALL_Internal_DrawCursor);
    QUARN_STYLE_BINDING(Internal_GetCursorFlashOffset);
    QUARN_STYLE_BINDING(Internal_CalcSize);
    QUARN_STYLE_BINDING(INTERNAL_CALL_Internal_CalcSizeWithConstraints);
    QUARN_STYLE_BINDING(Internal_CalcHeight);
    QUARN_STYLE_BINDING(Internal_CalcMinMaxWidth);
    QUARN_STYLE_BINDING(INTERNAL_CALL_Internal_GetCursorPixelPosition);
    QUARN_STYLE_BINDING(INTERNAL_CALL_Internal_GetCursorStringIndex);
#undef QUARN_STYLE_BINDING
}
