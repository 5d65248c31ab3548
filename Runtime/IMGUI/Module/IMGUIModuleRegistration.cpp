// The immediate-mode GUI module: the IIMGUI interface the behaviours reach it through, its dispatcher's call of
// one behaviour's OnGUI, and its place in the engine's lifecycle and the player loop.
#include "Runtime/IMGUI/Module/IMGUIModuleRegistration.h"

#include "Runtime/Core/Callbacks/EngineLifecycleCallbacks.h"
#include "Runtime/IMGUI/Interface/Dispatch/GUIState.h"
#include "Runtime/IMGUI/Interface/Dispatch/OnGUIDispatcher.h"
#include "Runtime/IMGUI/Interface/IMGUIModule.h"
#include "Runtime/IMGUI/Module/GUIBindings.h"
#include "Runtime/IMGUI/Module/GUIEventHooks.h"
#include "Runtime/Player/Loop/PlayerLoopHooks.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Runtime/Scripting/Core/ScriptingInvocation.h"

namespace imgui_module
{
class IMGUIModule final : public IIMGUI
{
public:
    // Every behaviour's GUI goes to display 0, the only one this platform dispatches.
    int32_t GetGUIOptions(ScriptingClassPtr) override { return 1; }
    void AddGUIBehaviour(UpdateListNode& node) override { GetOnGUIDispatcher().RegisterGUIBehaviour(node); }
    // There is no managed style class: no script field is taken for a GUI style.
    ScriptingClassPtr GetGUIStyleClass() override { return nullptr; }
    bool CallGUIMethod(void*, BehaviourGUIState&, int32_t, int32_t, ScriptingMethodPtr onGUI,
                       InstanceID instanceID) override
    {
        auto* behaviour = dynamic_cast<::MonoBehaviour*>(::Object::IDToPointer(instanceID));
        if (behaviour == nullptr || onGUI == nullptr)
            return false;
        ScriptingInvocationNoArgs invocation(onGUI);
        invocation.object = behaviour->GetInstance();
        invocation.objectInstanceIDContextForException = instanceID;
        // A raised exception is logged with the behaviour and ends its pass; the dispatch goes on.
        ScriptingExceptionPtr exception = nullptr;
        invocation.Invoke(exception);
        return GetGUIDisplayState().eventType == GUIEventType::kUsed;
    }
};

IMGUIModule gModule;
bool gCreated = false;

bool RunBehaviourOnGUI(UpdateListNode& node)
{
    auto* behaviour = dynamic_cast<::MonoBehaviour*>(node.owner);
    return behaviour != nullptr && behaviour->DoGUI(nullptr, GetGUIDisplayState().eventType, 1);
}
} // namespace imgui_module

void CreateIMGUIModule()
{
    using namespace imgui_module;
    if (gCreated)
        return;
    gCreated = true;
    GetOnGUIDispatcher().SetRunOnGUI(&RunBehaviourOnGUI);
    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    hooks.imguiProcessEvents = &ProcessQueuedGUIEvents;
    hooks.imguiRenderDisplay = &RepaintGUI;
    SetIIMGUI(&gModule);
}

void DestroyIMGUIModule()
{
    using namespace imgui_module;
    if (!gCreated)
        return;
    gCreated = false;
    SetIIMGUI(nullptr);
    ForgetLastGUIEvent();
}

void RegisterModule_IMGUI()
{
    EngineLifecycleCallbacks& lifecycle = GetEngineLifecycleCallbacks();
    lifecycle.initialize.Register(&CreateIMGUIModule);
    lifecycle.cleanup.Register(&DestroyIMGUIModule);
    RegisterIMGUIBindings();
}
