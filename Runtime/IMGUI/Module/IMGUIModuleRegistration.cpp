// The immediate-mode GUI module: the IIMGUI interface the behaviours reach it through, the call of one
// behaviour's OnGUI between the pass brackets, the dispatcher's way to the behaviours, and the module's place
// in the engine's lifecycle and the player loop.
#include "Runtime/IMGUI/Module/IMGUIModuleRegistration.h"

#include <initializer_list>

#include "Runtime/Core/Callbacks/EngineLifecycleCallbacks.h"
#include "Runtime/Core/Utilities/UserAuthorizationDialog.h"
#include "Runtime/IMGUI/Clip/GUIClipStack.h"
#include "Runtime/IMGUI/Dispatch/OnGUIDispatcher.h"
#include "Runtime/IMGUI/Interface/IMGUIModule.h"
#include "Runtime/IMGUI/Module/GUIBindings.h"
#include "Runtime/IMGUI/Module/GUIEventHooks.h"
#include "Runtime/IMGUI/Module/GUIWindowBindings.h"
#include "Runtime/IMGUI/State/GUIState.h"
#include "Runtime/Player/Loop/PlayerLoopHooks.h"
#include "Runtime/Scripting/Core/CommonScriptingClasses.h"
#include "Runtime/Scripting/Core/CoreScriptingClasses.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Runtime/Scripting/Core/ScriptingClassLookup.h"
#include "Runtime/Scripting/Core/ScriptingClassQueries.h"
#include "Runtime/Scripting/Core/ScriptingExceptionLog.h"
#include "Runtime/Scripting/Core/ScriptingInvocation.h"

namespace imgui_module
{
/// The managed members the GUI calls, found on first use and dropped with the domain's class look-ups.
struct GUIScriptHooks
{
    // Records that the look-ups were tried, not that they succeeded; any member below can still be
    // null.
    bool resolved = false;
    ScriptingMethodPtr makeMasterEventCurrent = nullptr;
    ScriptingMethodPtr beginGUI = nullptr;
    ScriptingMethodPtr endGUI = nullptr;
    ScriptingMethodPtr endGUIFromException = nullptr;
    ScriptingMethodPtr guiTarget = nullptr;
    ScriptingClassPtr styleClass = nullptr;
};
// Shared by all the calls in this namespace; read it through Hooks(), which fills it when needed.
GUIScriptHooks gHooks;

void ResolveHooks()
{
    gHooks.resolved = true;
    gHooks.makeMasterEventCurrent =
        FindScriptingMethod("QuarnEngine.dll", "QuarnEngine", "Event", "Internal_MakeMasterEventCurrent");
    gHooks.beginGUI = FindScriptingMethod("QuarnEngine.dll", "QuarnEngine", "GUIUtility", "BeginGUI");
    gHooks.endGUI = FindScriptingMethod("QuarnEngine.dll", "QuarnEngine", "GUIUtility", "EndGUI");
    gHooks.endGUIFromException =
        FindScriptingMethod("QuarnEngine.dll", "QuarnEngine", "GUIUtility", "EndGUIFromException");
    gHooks.guiTarget =
        FindScriptingMethod("QuarnEngine.dll", "QuarnEngine", "GUITargetAttribute", "GetGUITargetAttrValue");
    gHooks.styleClass = FindScriptingClass("QuarnEngine.dll", "QuarnEngine", "GUIStyle");
}

// Releases the master event record and clears both sets of hooks, this one and the windows' own,
// so no method of the old domain is called later. The next use resolves them afresh.
void DropHooks()
{
    ReleaseMasterEventRecord();
    gHooks = GUIScriptHooks{};
    DropGUIWindowHooks();
}

const GUIScriptHooks& Hooks()
{
    if (!gHooks.resolved)
        ResolveHooks();
    return gHooks;
}

// Does nothing when the managed method is missing. An exception stays in the local variable and is
// not passed to the caller.
void MakeMasterEventCurrent(int32_t displayIndex)
{
    ScriptingMethodPtr method = Hooks().makeMasterEventCurrent;
    if (method == nullptr)
        return;
    ScriptingInvocation invocation(method);
    invocation.Arguments().AddInt(displayIndex);
    ScriptingExceptionPtr exception = nullptr;
    invocation.Invoke(exception);
}

/// A managed bracket with integer arguments; its exception goes to `exception` unlogged.
void InvokeBracket(ScriptingMethodPtr method, std::initializer_list<int32_t> values, ScriptingExceptionPtr& exception)
{
    // A missing bracket leaves `exception` as it was, so the pass carries on as if the bracket had
    // succeeded.
    if (method == nullptr)
        return;
    ScriptingInvocation invocation(method);
    for (int32_t value : values)
        invocation.Arguments().AddInt(value);
    // The caller decides what becomes of the exception, since the exit-GUI one is an ordinary way
    // to end a pass and must not be logged.
    invocation.logException = false;
    invocation.Invoke(exception);
}

class IMGUIModule final : public IIMGUI
{
public:
    // Runs one behaviour's OnGUI for the display's current event: clip pass and control IDs are
    // opened, then managed BeginGUI, OnGUI and EndGUI run, then the native side is closed. The
    // result is true only when the pass ran through and the event ended up used.
    bool CallBehaviourOnGUI(int32_t displayIndex, ControlIDList& idList, int32_t layoutKind, int32_t skinMode,
                            ScriptingMethodPtr onGUI, InstanceID instanceID) override
    {
        // Looked up by ID, so a behaviour that no longer exists, or an ID of another kind of
        // object, gives null and the call returns false before anything is opened.
        auto* behaviour = dynamic_cast<::MonoBehaviour*>(::Object::IDToPointer(instanceID));
        GUIDisplayState* state = GetGUIDisplayStatePtr(displayIndex);
        if (behaviour == nullptr || onGUI == nullptr || state == nullptr)
            return false;
        const GUIScriptHooks& hooks = Hooks();
        // From here on every path must close both the clip pass and the behaviour's GUI, or the
        // next behaviour would start from this one's leftovers.
        GUIClipBeginPass(state->clip, *state->currentEvent);
        BeginBehaviourGUI(*state, idList);
        ScriptingExceptionPtr exception = nullptr;
        InvokeBracket(hooks.beginGUI, {skinMode, int32_t(instanceID), layoutKind}, exception);
        // If BeginGUI threw, OnGUI is skipped, but its exception takes the same closing path below
        // as one thrown by OnGUI.
        if (exception == nullptr)
        {
            ScriptingInvocationNoArgs invocation(onGUI);
            invocation.object = behaviour->GetInstance();
            invocation.logException = false;
            invocation.Invoke(exception);
        }
        if (exception != nullptr)
        {
            // The pass ends through the managed handler, which accepts only the exit-GUI exception; any other
            // is logged with the behaviour, and the dispatch goes on.
            bool handled = false;
            if (hooks.endGUIFromException != nullptr)
            {
                ScriptingInvocation handler(hooks.endGUIFromException);
                handler.Arguments().AddObject(exception);
                handler.logException = false;
                ScriptingExceptionPtr handlerException = nullptr;
                handled = handler.InvokeBool(handlerException);
            }
            // Reset rather than ended, because an OnGUI broken off midway may have left clips
            // pushed with no matching pop.
            GUIClipReset(state->clip);
            EndBehaviourGUI(*state);
            if (!handled)
                LogScriptingException(exception, instanceID, nullptr);
            return false;
        }
        // An exception from EndGUI is only logged: the script's own work is done, so the pass
        // still closes in the normal way and reports whether the event was used.
        InvokeBracket(hooks.endGUI, {layoutKind}, exception);
        if (exception != nullptr)
            LogScriptingException(exception, instanceID, nullptr);
        EndBehaviourGUI(*state);
        GUIClipEndPass(state->clip, *state->currentEvent);
        // Read after the pass has ended, so it shows the event's final type.
        return state->currentEvent->type == kInputEventUsed;
    }
    void RegisterGUIBehaviour(UpdateListNode& node) override
    {
        // Without a dispatcher the node is not registered, and the caller is not told.
        if (OnGUIDispatcher* dispatcher = GetOnGUIDispatcherPtr())
            dispatcher->RegisterGUIBehaviour(node);
    }
    ScriptingClassPtr GetGUIStyleScriptingClass() override { return Hooks().styleClass; }
    // The displays of the script's GUI target attribute on its OnGUI; display 0 alone without one, or when the
    // lookup is missing or fails.
    int32_t GetGUITargetDisplays(ScriptingClassPtr scriptClass) override
    {
        ScriptingMethodPtr method = Hooks().guiTarget;
        ScriptingObjectPtr type = scriptClass != nullptr ? GetScriptingTypeObject(scriptClass) : nullptr;
        if (method == nullptr || type == nullptr)
            return 1;
        ScriptingInvocation invocation(method);
        invocation.Arguments().AddObject(type);
        invocation.Arguments().AddString("OnGUI");
        ScriptingExceptionPtr exception = nullptr;
        const int32_t mask = invocation.InvokeInt(exception);
        // The value is a bit mask with bit 0 for display 0: a mask of 5 is returned as it is and
        // names displays 0 and 2, while -1 or an exception becomes 1.
        return exception != nullptr || mask == -1 ? 1 : mask;
    }
};

IMGUIModule* gModule = nullptr;

::MonoBehaviour* BehaviourOf(UpdateListNode& node)
{
    // Gives null for a node without an owner as well as for an owner that is not a MonoBehaviour;
    // most of the calls below turn that into a harmless answer.
    return dynamic_cast<::MonoBehaviour*>(node.owner);
}

int32_t DisplayMask(UpdateListNode& node)
{
    ::MonoBehaviour* behaviour = BehaviourOf(node);
    // A mask of 0 names no display.
    return behaviour != nullptr ? behaviour->GetGUIDisplayMask() : 0;
}

bool UsesGUILayout(UpdateListNode& node)
{
    ::MonoBehaviour* behaviour = BehaviourOf(node);
    return behaviour != nullptr && behaviour->GetUseGUILayout();
}

bool RunOnGUI(UpdateListNode& node, int32_t layoutKind, int32_t skinMode, int32_t display)
{
    ::MonoBehaviour* behaviour = BehaviourOf(node);
    return behaviour != nullptr && behaviour->RunOnGUI(layoutKind, skinMode, display);
}

// Returns a reference and so has no way to say "none": the node must belong to a MonoBehaviour.
ControlIDList& ControlIDs(UpdateListNode& node)
{
    return BehaviourOf(node)->GetBehaviourControlIDList();
}

// The counterpart of NodeOf: a node is turned into an ID that can be kept while scripts run, and
// turned back later.
InstanceID KeyOf(UpdateListNode& node)
{
    return node.owner != nullptr ? node.owner->GetInstanceID() : kInstanceIDNone;
}

// Returns null when the behaviour has been destroyed or its GUI node has left the list since the
// key was taken, so a kept key never leads to a stale node.
UpdateListNode* NodeOf(InstanceID key)
{
    auto* behaviour = dynamic_cast<::MonoBehaviour*>(::Object::IDToPointer(key));
    if (behaviour == nullptr || !behaviour->GetGUINode().IsInList())
        return nullptr;
    return &behaviour->GetGUINode();
}

// Null when no authorization dialog exists.
UpdateListNode* AuthorizationDialog()
{
    ::MonoBehaviour* dialog = GetUserAuthorizationDialog();
    return dialog != nullptr ? &dialog->GetGUINode() : nullptr;
}

// Tells the managed mouse-event sender that the mouse moved; without that method nothing happens.
void MouseMoved()
{
    if (ScriptingMethodPtr method = GetCommonScriptingClasses().sendMouseEventsSetMouseMoved)
    {
        ScriptingInvocationNoArgs invocation(method);
        ScriptingExceptionPtr exception = nullptr;
        invocation.Invoke(exception);
    }
}
} // namespace imgui_module

// Builds the module once; a second call without a destroy between them returns at once. It
// publishes the interface and fills the player loop's hooks, then creates the dispatcher and the
// GUI states and connects the managed side.
void CreateIMGUIModule()
{
    using namespace imgui_module;
    if (gModule != nullptr)
        return;
    gModule = new IMGUIModule();
    SetIIMGUI(gModule);
    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    hooks.imguiProcessEvents = &ProcessQueuedGUIEvents;
    hooks.imguiRenderDisplay = &RepaintGUI;
    GUIBehaviourCalls calls;
    calls.displayMask = &DisplayMask;
    calls.usesGUILayout = &UsesGUILayout;
    calls.runOnGUI = &RunOnGUI;
    calls.controlIDList = &ControlIDs;
    calls.keyOf = &KeyOf;
    calls.nodeOf = &NodeOf;
    calls.authorizationDialog = &AuthorizationDialog;
    calls.mouseMoved = &MouseMoved;
    // The dispatcher knows behaviours only through these functions, so each one the set offers is
    // filled in before it is handed over.
    CreateOnGUIDispatcher().SetBehaviourCalls(calls);
    CreateGUIStates();
    SetMakeMasterEventCurrentHook(&MakeMasterEventCurrent);
    InstallGUIWindowCalls(true);
}

// Does nothing unless the module exists, so it can be called twice.
void DestroyIMGUIModule()
{
    using namespace imgui_module;
    if (gModule == nullptr)
        return;
    // The hook goes first, so tearing down the states cannot call into managed code through it.
    SetMakeMasterEventCurrentHook(nullptr);
    ReleaseMasterEventRecord();
    DestroyGUIStates();
    DestroyOnGUIDispatcher();
    // Done after the states are destroyed; from here the window list keeps only the release of
    // handles.
    InstallGUIWindowCalls(false);
    // The interface pointer is cleared before the object is deleted, so nobody can fetch a pointer
    // to a deleted module.
    SetIIMGUI(nullptr);
    delete gModule;
    gModule = nullptr;
}

// Only registers: the module itself is created and destroyed later by the lifecycle callbacks. The
// class look-up is registered in a static initialiser, so that step happens once however often
// this runs.
void RegisterModule_IMGUI()
{
    EngineLifecycleCallbacks& lifecycle = GetEngineLifecycleCallbacks();
    lifecycle.initialize.Register(&CreateIMGUIModule);
    lifecycle.cleanup.Register(&DestroyIMGUIModule);
    // The hooks go stale with the domain whose classes they name: they are dropped with its look-ups.
    static const bool lookupRegistered =
        RegisterScriptingClassLookup(&imgui_module::DropHooks, &imgui_module::DropHooks);
    (void)lookupRegistered;
    RegisterIMGUIBindings();
}
