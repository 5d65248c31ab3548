// MonoBehaviour: the lifecycle calls (Awake, OnEnable, Start, OnDisable, OnDestroy), the update managers,
// the player loop's calls and the modules' calls (GUI, image filters, audio filters).
//
// A script can destroy its own object from inside any callback. The managed instance then no longer holds
// its native pointer ("dead") and the behaviour's memory may already be freed, so every call below keeps
// the instance in a local, tests it after each script call and returns without touching the behaviour
// once it is dead.
#include "Runtime/Scripting/Core/MonoBehaviour.h"

#include "Runtime/Audio/Interface/IAudio.h"
#include "Runtime/Camera/Interface/CameraRegistry.h"
#include "Runtime/Camera/Interface/ImageFilters.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/Console.h"
#include "Runtime/IMGUI/Interface/ControlIDList.h"
#include "Runtime/IMGUI/Interface/IMGUIModule.h"
#include "Runtime/Objects/Behaviours/BehaviourManagers.h"
#include "Runtime/Objects/Behaviours/DelayedCallManager.h"
#include "Runtime/Objects/Registry/ClassTable.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Scripting/Core/CommonScriptingClasses.h"
#include "Runtime/Scripting/Core/MonoScript.h"
#include "Runtime/Scripting/Core/MonoScriptCache.h"
#include "Runtime/Scripting/Core/ScriptingInvocation.h"
#include "Runtime/Scripting/Core/ScriptingMethodQueries.h"
#include "Runtime/Scripting/Core/ScriptingObjectBridge.h"

namespace
{
/// Awake mode bit: properties were written by the animation system.
constexpr int32_t kAwakeAnimationProperties = 0x10;
/// The delayed Start: due at once, in the first pass of frame start, fixed step or update.
constexpr int32_t kDelayedStartMode = kDelayedCallFixedStep | kDelayedCallUpdate | kDelayedCallFrameStart;
constexpr float kDelayedStartDelay = -10.0f;

bool IsAlive(ScriptingObjectPtr instance)
{
    return GetCachedPtrFromScriptingWrapper(instance) != nullptr;
}

/// The camera of the behaviour's game object; null without one.
Object* FindCamera(Quarn::GameObject* gameObject)
{
    return gameObject != nullptr ? gameObject->FindComponentDerivedFrom(ClassIDOf("Camera")) : nullptr;
}

ImageFilter MakeImageFilter(MonoBehaviour& behaviour, ScriptingMethodPtr onRenderImage)
{
    const CommonScriptingClasses& common = GetCommonScriptingClasses();
    ImageFilter filter;
    filter.behaviour = &behaviour;
    filter.callback = &MonoBehaviour::RenderImageFilter;
    filter.transformsToLDR = common.imageEffectTransformsToLDR != nullptr &&
                             ScriptingMethodHasAttribute(onRenderImage, common.imageEffectTransformsToLDR);
    filter.opaque =
        common.imageEffectOpaque != nullptr && ScriptingMethodHasAttribute(onRenderImage, common.imageEffectOpaque);
    return filter;
}
} // namespace

bool MonoBehaviour::SkipsCalls() const
{
    return GetInstance() == nullptr || IsStateMachineAsset();
}

bool MonoBehaviour::CallSlot(int32_t slot, ScriptingObjectPtr instance)
{
    if (ScriptingMethodPtr method = GetMethod(slot))
    {
        ScriptingInvocationNoArgs invocation(method);
        invocation.object = instance;
        invocation.objectInstanceIDContextForException = GetInstanceID();
        ScriptingExceptionPtr exception = nullptr;
        invocation.Invoke(exception);
    }
    return IsAlive(instance);
}

void MonoBehaviour::LeaveAllLists()
{
    m_UpdateNode.RemoveFromList();
    m_FixedUpdateNode.RemoveFromList();
    m_LateUpdateNode.RemoveFromList();
    m_GUINode.RemoveFromList();
    m_RenderObjectNode.RemoveFromList();
}

// --- Awake ---

void MonoBehaviour::CallAwake()
{
    m_DidAwake = true;
    ScriptingMethodPtr awake = GetMethod(kScriptAwake);
    if (awake == nullptr)
        return;
    ScriptingObjectPtr instance = GetInstance();
    ScriptingInvocationNoArgs invocation(awake);
    invocation.object = instance;
    invocation.objectInstanceIDContextForException = GetInstanceID();
    ScriptingExceptionPtr exception = nullptr;
    invocation.Invoke(exception);
    if (exception != nullptr && IsAlive(instance))
        SetEnabled(false);
}

void MonoBehaviour::AwakeAfterLoad(int32_t mode)
{
    if (m_GameObject != nullptr)
        m_GameObject->UpdateMessageMask();
    ScriptingObjectPtr instance = GetInstance();
    if (instance == nullptr)
    {
        Behaviour::AwakeAfterLoad(mode);
        return;
    }
    const bool asset = IsStateMachineAsset();
    if ((mode & kAwakeAnimationProperties) != 0 && !asset && IsActive() &&
        GetMethod(kScriptOnDidApplyAnimationProperties) != nullptr)
    {
        if (IsActive() && !CallSlot(kScriptOnDidApplyAnimationProperties, instance))
            return;
    }
    if (!asset && GetEnabled() && IsActive())
    {
        // Joining the managers runs Awake and OnEnable.
        Behaviour::AwakeAfterLoad(mode);
        return;
    }
    if (!m_DidAwake)
    {
        const bool disabledOnActiveObject = !asset && IsActive();
        const bool asAsset = GetScriptType() == kScriptableObjectClass ||
                             (m_ScriptCache != nullptr && m_ScriptCache->isStateMachineBehaviour && !asset);
        if (disabledOnActiveObject || asAsset)
        {
            CallAwake();
            if (!IsAlive(instance))
                return;
            if (asAsset && GetMethod(kScriptOnEnable) != nullptr && !CallSlot(kScriptOnEnable, instance))
                return;
        }
    }
    Behaviour::AwakeAfterLoad(mode);
}

// --- Joining and leaving the managers ---

void MonoBehaviour::RegisterWithManager()
{
    ScriptingObjectPtr instance = GetInstance();
    if (instance == nullptr || IsStateMachineAsset())
        return;

    if (GetMethod(kScriptCoroutineStart) != nullptr || GetMethod(kScriptCoroutineMain) != nullptr)
        if (DelayedCallManager* delayed = GetDelayedCallManager())
            delayed->ScheduleCall(&MonoBehaviour::DelayedStart, GetInstanceID(), nullptr, nullptr, kDelayedStartMode,
                                  kDelayedStartDelay, 0.0f);

    MonoScript* script = GetScript();
    const int32_t order = script != nullptr ? script->GetExecutionOrder() : 0;
    if (GetMethod(kScriptUpdate) != nullptr && GetBehaviourManager() != nullptr)
        GetBehaviourManager()->AddBehaviour(m_UpdateNode, order);
    if (GetMethod(kScriptFixedUpdate) != nullptr && GetFixedBehaviourManager() != nullptr)
        GetFixedBehaviourManager()->AddBehaviour(m_FixedUpdateNode, order);
    if (GetMethod(kScriptLateUpdate) != nullptr && GetLateBehaviourManager() != nullptr)
        GetLateBehaviourManager()->AddBehaviour(m_LateUpdateNode, order);
    if (GetMethod(kScriptOnRenderObject) != nullptr)
        GetCameraRegistry().AddRenderObject(m_RenderObjectNode);
    if (GetMethod(kScriptOnGUI) != nullptr)
    {
        if (IIMGUI* gui = GetIIMGUI())
        {
            m_GUIDisplayMask = gui->GetGUITargetDisplays(GetClass());
            gui->RegisterGUIBehaviour(m_GUINode);
        }
        else
            ConsolePrintf("OnGUI function detected on MonoBehaviour, but not called, because IMGUI module is stripped.\n");
    }

    if (!m_DidAwake)
    {
        CallAwake();
        if (!IsAlive(instance) || !GetEnabled())
            return;
    }
    if (GetMethod(kScriptOnEnable) != nullptr && IsActive())
    {
        if (!CallSlot(kScriptOnEnable, instance) || !GetEnabled())
            return;
    }

    if (ScriptingMethodPtr onRenderImage = GetMethod(kScriptOnRenderImage))
        if (Object* camera = FindCamera(m_GameObject))
            AddCameraImageFilter(*camera, MakeImageFilter(*this, onRenderImage));
    if (void* filter = GetAudioCustomFilter())
        GetIAudio()->SetAudioCustomFilterState(filter, 0);
}

void MonoBehaviour::UnregisterFromManager()
{
    LeaveAllLists();
    ScriptingObjectPtr instance = GetInstance();
    if (instance != nullptr && GetMethod(kScriptOnRenderImage) != nullptr)
        if (Object* camera = FindCamera(m_GameObject))
            RemoveCameraImageFilter(*camera, MakeImageFilter(*this, GetMethod(kScriptOnRenderImage)));
    if (instance == nullptr || IsStateMachineAsset() || !IsAlive(instance))
        return;
    if (m_DidAwake && (!CallSlot(kScriptOnDisable, instance) || !CallSlot(kScriptOnDisableInternal, instance)))
        return;
    if (GetMethod(kScriptCoroutineStart) != nullptr || GetMethod(kScriptCoroutineMain) != nullptr)
        if (DelayedCallManager* delayed = GetDelayedCallManager())
            delayed->CancelCalls(GetInstanceID(), &MonoBehaviour::DelayedStart);
    if (void* filter = GetAudioCustomFilterIfPresent())
        GetIAudio()->SetAudioCustomFilterState(filter, 1);
}

void MonoBehaviour::Deactivate(int32_t mode)
{
    StopAllCoroutines(*this);
    Behaviour::Deactivate(mode);
}

// --- Destruction ---

void MonoBehaviour::OnWillDestroy()
{
    if (m_IsDestroying)
    {
        ErrorStringObject("DestroyImmediate should not be called on the same game object when destroying a MonoBehaviour",
                          GetInstanceID());
        return;
    }
    m_IsDestroying = true;
    ScriptingObjectPtr instance = GetInstance();
    if (instance == nullptr || !m_DidAwake || IsStateMachineAsset())
        return;
    if (GetScriptType() == kScriptableObjectClass &&
        (!CallSlot(kScriptOnDisable, instance) || !CallSlot(kScriptOnDisableInternal, instance)))
        return;
    CallSlot(kScriptOnDestroy, instance);
}

bool MonoBehaviour::DisableScriptableObjectForUnload()
{
    ScriptingObjectPtr instance = GetInstance();
    if (GetScript() == nullptr || instance == nullptr)
        return true;
    const bool asAsset = GetScriptType() == kScriptableObjectClass ||
                         (m_ScriptCache != nullptr && m_ScriptCache->isStateMachineBehaviour && !IsStateMachineAsset());
    if (asAsset && CallSlot(kScriptOnDisable, instance))
        CallSlot(kScriptOnDisableInternal, instance);
    return IsAlive(instance);
}

void MonoBehaviour::ReleaseBeforeDestroy()
{
    StopAllCoroutines(*this);
    LeaveAllLists();
    if (m_AudioFilter != nullptr)
        if (IAudio* audio = GetIAudio())
            audio->ReleaseAudioCustomFilter(m_AudioFilter);
    ReleaseScriptCache();
    Behaviour::ReleaseBeforeDestroy();
}

void MonoBehaviour::ResetFromContext()
{
    if (!IsInPlayMode() && GetInstance() != nullptr)
        CallMethodByName("Reset");
}

// --- The player loop's calls ---

void MonoBehaviour::CallStartIfNeeded()
{
    if (m_DidStart)
        return;
    m_DidStart = true;
    ScriptingObjectPtr instance = GetInstance();
    if (ScriptingMethodPtr main = GetMethod(kScriptCoroutineMain))
    {
        InvokeAndStartCoroutine(main, nullptr);
        if (!IsAlive(instance))
            return;
    }
    if (ScriptingMethodPtr start = GetMethod(kScriptCoroutineStart))
        InvokeAndStartCoroutine(start, nullptr);
}

void MonoBehaviour::DelayedStart(Object* object, void*)
{
    MonoBehaviour* behaviour = dynamic_cast<MonoBehaviour*>(object);
    if (behaviour != nullptr && !behaviour->m_DidStart && !behaviour->SkipsCalls())
        behaviour->CallStartIfNeeded();
}

void MonoBehaviour::CallUpdateSlot(int32_t slot)
{
    if (SkipsCalls())
        return;
    ScriptingObjectPtr instance = GetInstance();
    CallStartIfNeeded();
    if (!IsAlive(instance) || GetMethod(slot) == nullptr || !IsActive())
        return;
    CallSlot(slot, instance);
}

void MonoBehaviour::Update()
{
    CallUpdateSlot(kScriptUpdate);
}

void MonoBehaviour::FixedUpdate()
{
    CallUpdateSlot(kScriptFixedUpdate);
}

void MonoBehaviour::LateUpdate()
{
    CallUpdateSlot(kScriptLateUpdate);
}

void MonoBehaviour::CallOnRenderObject()
{
    CallUpdateSlot(kScriptOnRenderObject);
}

bool MonoBehaviour::RunOnGUI(int32_t layoutKind, int32_t skinMode, int32_t displayIndex)
{
    ScriptingMethodPtr onGUI = GetMethod(kScriptOnGUI);
    IIMGUI* gui = GetIIMGUI();
    if (SkipsCalls() || onGUI == nullptr || gui == nullptr)
        return false;
    ScriptingObjectPtr instance = GetInstance();
    CallStartIfNeeded();
    if (!IsAlive(instance))
        return false;
    return gui->CallBehaviourOnGUI(displayIndex, GetBehaviourControlIDList(), layoutKind, skinMode, onGUI,
                                   GetInstanceID());
}

ControlIDList& MonoBehaviour::GetBehaviourControlIDList()
{
    if (m_GUIIDList == nullptr)
        m_GUIIDList = QUARN_NEW(ControlIDList, kMemDynamicArray)();
    return *m_GUIIDList;
}

void MonoBehaviour::RenderImageFilter(Behaviour* target, Object* source, Object* destination)
{
    MonoBehaviour* behaviour = dynamic_cast<MonoBehaviour*>(target);
    if (behaviour == nullptr || behaviour->SkipsCalls())
        return;
    ScriptingObjectPtr instance = behaviour->GetInstance();
    behaviour->CallStartIfNeeded();
    // Start may have destroyed the behaviour: it is not read before that is ruled out.
    if (!IsAlive(instance))
        return;
    ScriptingMethodPtr onRenderImage = behaviour->GetMethod(kScriptOnRenderImage);
    if (onRenderImage == nullptr)
        return;
    ScriptingInvocation invocation(onRenderImage);
    invocation.object = instance;
    invocation.objectInstanceIDContextForException = behaviour->GetInstanceID();
    invocation.arguments.AddObject(GetOrCreateScriptingWrapper(source));
    invocation.arguments.AddObject(GetOrCreateScriptingWrapper(destination));
    ScriptingExceptionPtr exception = nullptr;
    invocation.Invoke(exception);
}

// --- Audio filters ---

void* MonoBehaviour::GetAudioCustomFilter()
{
    IAudio* audio = GetIAudio();
    if (audio == nullptr)
        return nullptr;
    if (m_AudioFilter == nullptr && GetMethod(kScriptOnAudioFilterRead) != nullptr && IsActive())
        m_AudioFilter = audio->CreateAudioCustomFilter(*this);
    return m_AudioFilter != nullptr ? audio->GetAudioCustomFilterHandle(m_AudioFilter) : nullptr;
}

void* MonoBehaviour::GetAudioCustomFilterIfPresent()
{
    IAudio* audio = GetIAudio();
    return audio != nullptr && m_AudioFilter != nullptr ? audio->GetAudioCustomFilterHandle(m_AudioFilter) : nullptr;
}
