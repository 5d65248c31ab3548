// The window declaration, focus, rect and move calls over the current display's window list, with the
// managed function, skin and style kept by handles; and the window list's calls back into the managed side.
#include "Runtime/IMGUI/Module/GUIWindowBindings.h"

#include <string>

#include "Platform/Tollan/Object.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/IMGUI/Drawing/GUIStyleDraw.h"
#include "Runtime/IMGUI/Drawing/GUIStyleText.h"
#include "Runtime/IMGUI/GUIWindows/GUIWindows.h"
#include "Runtime/IMGUI/Interface/GUIStyle.h"
#include "Runtime/IMGUI/Module/GUIContentReader.h"
#include "Runtime/IMGUI/Module/OwnedRecords.h"
#include "Runtime/IMGUI/State/GUIState.h"
#include "Runtime/Scripting/Core/NativeOfWrapper.h"
#include "Runtime/Scripting/Core/ScriptingClassLookup.h"
#include "Runtime/Scripting/Core/ScriptingExceptionLog.h"
#include "Runtime/Scripting/Core/ScriptingGCHandle.h"
#include "Runtime/Scripting/Core/ScriptingInvocation.h"

namespace
{
// Managed methods used by window functions, looked up together on first need and forgotten
// together by DropGUIWindowHooks.
struct WindowHooks
{
    bool resolved = false;
    ScriptingMethodPtr callWindowDelegate = nullptr;
    ScriptingMethodPtr endGUIFromException = nullptr;
};
WindowHooks gWindowHooks;

// The flag is set whatever the look-ups find, so a missing method stays null and is not searched
// for again until the hooks are dropped. Users must test each method for null.
const WindowHooks& Hooks()
{
    if (!gWindowHooks.resolved)
    {
        gWindowHooks.resolved = true;
        gWindowHooks.callWindowDelegate =
            FindScriptingMethod("QuarnEngine.dll", "QuarnEngine", "GUI", "CallWindowDelegate");
        gWindowHooks.endGUIFromException =
            FindScriptingMethod("QuarnEngine.dll", "QuarnEngine", "GUIUtility", "EndGUIFromException");
    }
    return gWindowHooks;
}

// Null means there are no GUI states; each window call below has its own answer for that case.
GUIDisplayState* CurrentState()
{
    return GUIStatesExist() ? &GetCurrentGUIDisplayState() : nullptr;
}

/// The fields of a managed GUIStyle, after the object header: its native record first.
struct ManagedGUIStyleFields : tollan::Object
{
    // Read from a managed object, so it is only compared and looked up until StyleOfHandle has
    // matched it to a known record.
    void* record;
};

/// The native record of the managed style a handle holds; null for none.
const GUIStyle* StyleOfHandle(ScriptingGCHandle handle)
{
    auto* style = static_cast<ManagedGUIStyleFields*>(GetScriptingGCHandleTarget(handle));
    if (style == nullptr)
        return nullptr;
    // The same test as GUIStyleRecordOrThrow, an owner that starts exactly at this address, but
    // failure gives null instead of raising, as the window list calls this and not managed code.
    const GUIStyle* record = GUIRecords::OwnerOf<GUIStyle>(style->record, sizeof(GUIStyle));
    return record == style->record ? record : nullptr;
}

// A window whose style is gone or has no valid record is left without a background. Only hover and
// on are set; the active and focus flags keep their defaults.
void DrawWindowBackground(const GUIWindowRecord& window, GUIDisplayState& state, bool hover, bool on)
{
    const GUIStyle* style = StyleOfHandle(window.handles.style);
    if (style == nullptr)
        return;
    GUIContentNative title;
    title.text = window.title.text;
    title.tooltip = window.title.tooltip;
    title.image = window.title.image;
    GUIStyleFlags flags;
    flags.hover = hover;
    flags.on = on;
    GUIStyleDrawWithFlags(*style, state, window.rect, title, flags);
}

// Calls the managed delegate and deals with its exception here, so a failing window function does
// not stop the window list's caller.
void RunWindowFunction(GUIWindowRecord& window, GUIDisplayState&)
{
    const WindowHooks& hooks = Hooks();
    if (hooks.callWindowDelegate == nullptr)
        return;
    ScriptingInvocation invocation(hooks.callWindowDelegate);
    // The arguments are positional: function, ID, skin, force flag, width, height, style. The
    // order must match the parameters of CallWindowDelegate.
    invocation.Arguments().AddObject(GetScriptingGCHandleTarget(window.handles.function));
    invocation.Arguments().AddInt(window.windowID);
    invocation.Arguments().AddObject(GetScriptingGCHandleTarget(window.handles.skin));
    invocation.Arguments().AddInt(window.forceRect ? 1 : 0);
    invocation.Arguments().AddFloat(window.rect.width);
    invocation.Arguments().AddFloat(window.rect.height);
    invocation.Arguments().AddObject(GetScriptingGCHandleTarget(window.handles.style));
    // Logging is held back because the exception may be one the managed handler accepts; it is
    // logged below only when that handler turns it down.
    invocation.logException = false;
    ScriptingExceptionPtr exception = nullptr;
    invocation.Invoke(exception);
    if (exception == nullptr)
        return;
    // A window ends through the same handler as a behaviour's pass; what it does not accept is logged.
    bool handled = false;
    if (hooks.endGUIFromException != nullptr)
    {
        ScriptingInvocation handler(hooks.endGUIFromException);
        handler.Arguments().AddObject(exception);
        handler.logException = false;
        ScriptingExceptionPtr handlerException = nullptr;
        handled = handler.InvokeBool(handlerException);
    }
    // Also reached when the handler method was not found, so in that case the exception is still
    // logged.
    if (!handled)
        LogScriptingException(exception, kInstanceIDNone, nullptr);
}

// Declares a window and writes back the rectangle the window list gives for it.
void GUI_INTERNAL_CALL_DoWindow(int32_t id, const Rectf* clientRect, ScriptingObjectPtr function,
                                ScriptingObjectPtr title, ScriptingObjectPtr style, ScriptingObjectPtr skin,
                                ScriptingBool forceRectOnLayout, Rectf* result)
{
    // Copied before the result is written, so the input and output pointers may be the same.
    const Rectf rect = *CheckScriptingArgumentNotNull(clientRect);
    Rectf* out = CheckScriptingArgumentNotNull(result);
    GUIDisplayState* state = CurrentState();
    // Without GUI states the rectangle is returned unchanged. This comes before any handle is
    // made, so there is nothing to release on this path.
    if (state == nullptr)
    {
        *out = rect;
        return;
    }
    // The content lies in the shared scratch, which the next read overwrites, so the title takes
    // its own strings.
    const GUIContentNative& content = ReadGUIContent(title);
    GUIWindowTitle copied;
    copied.text = std::u16string(content.text);
    copied.tooltip = std::u16string(content.tooltip);
    copied.image = content.image;
    GUIWindowHandles handles;
    // The handles let the window reach these managed objects after this call returns. They pass to
    // the window list with the window, which lets them go through the installed releaseHandle
    // call.
    handles.function = NewScriptingGCHandle(function);
    handles.skin = NewScriptingGCHandle(skin);
    handles.style = NewScriptingGCHandle(style);
    *out = DoGUIWindow(*state, id, rect, handles, copied, forceRectOnLayout != 0, false);
}

void GUI_FocusWindow(int32_t id)
{
    if (GUIDisplayState* state = CurrentState())
        FocusGUIWindow(*state, id);
}

// Without GUI states the result is a default rectangle, not an error.
void GUILayoutUtility_INTERNAL_CALL_Internal_GetWindowRect(int32_t id, Rectf* result)
{
    Rectf* out = CheckScriptingArgumentNotNull(result);
    GUIDisplayState* state = CurrentState();
    *out = state != nullptr ? GetGUIWindowRect(*state, id) : Rectf{};
}

// The pointer is checked before the state, so a null rectangle raises even when there is no window
// list to change.
void GUILayoutUtility_INTERNAL_CALL_Internal_MoveWindow(int32_t id, const Rectf* rect)
{
    const Rectf moved = *CheckScriptingArgumentNotNull(rect);
    if (GUIDisplayState* state = CurrentState())
        MoveGUIWindow(*state, id, moved);
}
} // namespace

void RegisterGUIWindowBindings()
{
    RegisterBinding("QuarnEngine.GUI::INTERNAL_CALL_DoWindow", &GUI_INTERNAL_CALL_DoWindow);
    RegisterBinding("QuarnEngine.GUI::FocusWindow", &GUI_FocusWindow);
    RegisterBinding("QuarnEngine.GUILayoutUtility::INTERNAL_CALL_Internal_GetWindowRect",
                    &GUILayoutUtility_INTERNAL_CALL_Internal_GetWindowRect);
    RegisterBinding("QuarnEngine.GUILayoutUtility::INTERNAL_CALL_Internal_MoveWindow",
                    &GUILayoutUtility_INTERNAL_CALL_Internal_MoveWindow);
}

// The whole set of calls is replaced each time. Without `install`, the background and function
// calls keep the defaults of GUIWindowCalls, while the handle release stays in place.
void InstallGUIWindowCalls(bool install)
{
    GUIWindowCalls calls;
    if (install)
    {
        calls.drawBackground = &DrawWindowBackground;
        calls.runFunction = &RunWindowFunction;
        calls.releaseHandle = &FreeScriptingGCHandle;
    }
    else
        // Records freed after the module's end still let go of their handles.
        calls.releaseHandle = &FreeScriptingGCHandle;
    SetGUIWindowCalls(calls);
}

// Resetting the struct also clears `resolved`, so the next window function looks its methods up
// again.
void DropGUIWindowHooks()
{
    gWindowHooks = WindowHooks{};
}
