// The immediate-mode GUI module: the IIMGUI interface the behaviours reach it through, the call of one
// behaviour's OnGUI between the pass brackets, the dispatcher's way to the behaviours, and the module's place
// in the engine's lifecycle and the player loop.
#include "Runtime/IMGUI/Module/IMGUIModuleRegistration.h"

#include "Runtime/Core/Callbacks/EngineLifecycleCallbacks.h"
#include "Runtime/Core/Utilities/UserAuthorizationDialog.h"
#include "Runtime/IMGUI/Clip/GUIClipStack.h"
#include "Runtime/IMGUI/Dispatch/OnGUIDispatcher.h"
#include "Runtime/IMGUI/Interface/IMGUIModule.h"
#include "Runtime/IMGUI/Module/GUIBindings.h"
#include "Runtime/IMGUI/Module/GUIEventHooks.h"
#include "Runtime/IMGUI/State/GUIState.h"
#include "Runtime/Player/Loop/PlayerLoopHooks.h"
#include "Runtime/Scripting/Core/CommonScriptingClasses.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Runtime/Scripting/Core/ScriptingInvocation.h"

namespace imgui_module
{
class IMGUIModule final : public IIMGUI
{
public:
    bool CallBehaviourOnGUI(int32_t displayIndex, ControlIDList& idList, int32_t, int32_t, ScriptingMethodPtr onGUI,
                            InstanceID instanceID) override
    {
        auto* behaviour = dynamic_cast<::MonoBehaviour*>(::Object::IDToPointer(instanceID));
        GUIDisplayState* state = GetGUIDisplayStatePtr(displayIndex);
        if (behaviour == nullptr || onGUI == nullptr || state == nullptr)
            return false;
        InputEvent& event = *state->currentEvent;
        GUIClipBeginPass(state->clip, event);
        BeginBehaviourGUI(*state, idList);
        ScriptingInvocationNoArgs invocation(onGUI);
        invocation.object = behaviour->GetInstance();
        invocation.objectInstanceIDContextForException = instanceID;
        // A raised exception is logged with the behaviour and ends its pass with an empty clip stack; the
        // dispatch goes on.
        ScriptingExceptionPtr exception = nullptr;
        invocation.Invoke(exception);
        if (exception != nullptr)
        {
            GUIClipReset(state->clip);
            EndBehaviourGUI(*state);
            return false;
        }
        EndBehaviourGUI(*state);
        GUIClipEndPass(state->clip, *state->currentEvent);
        return state->currentEvent->type == kInputEventUsed;
    }
    void RegisterGUIBehaviour(UpdateListNode& node) override
    {
        if (OnGUIDispatcher* dispatcher = GetOnGUIDispatcherPtr())
            dispatcher->RegisterGUIBehaviour(node);
    }
    // There is no managed style class yet: no script field is taken for a GUI style.
    ScriptingClassPtr GetGUIStyleScriptingClass() override { return nullptr; }
    // Without the GUI target attribute every OnGUI receives display 0's events.
    int32_t GetGUITargetDisplays(ScriptingClassPtr) override { return 1; }
};

IMGUIModule* gModule = nullptr;

::MonoBehaviour* BehaviourOf(UpdateListNode& node)
{
    return dynamic_cast<::MonoBehaviour*>(node.owner);
}

int32_t DisplayMask(UpdateListNode& node)
{
    ::MonoBehaviour* behaviour = BehaviourOf(node);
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

ControlIDList& ControlIDs(UpdateListNode& node)
{
    return BehaviourOf(node)->GetBehaviourControlIDList();
}

InstanceID KeyOf(UpdateListNode& node)
{
    return node.owner != nullptr ? node.owner->GetInstanceID() : kInstanceIDNone;
}

UpdateListNode* NodeOf(InstanceID key)
{
    auto* behaviour = dynamic_cast<::MonoBehaviour*>(::Object::IDToPointer(key));
    if (behaviour == nullptr || !behaviour->GetGUINode().IsInList())
        return nullptr;
    return &behaviour->GetGUINode();
}

UpdateListNode* AuthorizationDialog()
{
    ::MonoBehaviour* dialog = GetUserAuthorizationDialog();
    return dialog != nullptr ? &dialog->GetGUINode() : nullptr;
}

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
    CreateOnGUIDispatcher().SetBehaviourCalls(calls);
    CreateGUIStates();
}

void DestroyIMGUIModule()
{
    using namespace imgui_module;
    if (gModule == nullptr)
        return;
    DestroyGUIStates();
    DestroyOnGUIDispatcher();
    SetIIMGUI(nullptr);
    delete gModule;
    gModule = nullptr;
}

void RegisterModule_IMGUI()
{
    EngineLifecycleCallbacks& lifecycle = GetEngineLifecycleCallbacks();
    lifecycle.initialize.Register(&CreateIMGUIModule);
    lifecycle.cleanup.Register(&DestroyIMGUIModule);
    RegisterIMGUIBindings();
}
