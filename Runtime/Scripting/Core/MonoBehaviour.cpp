// MonoBehaviour: construction, names, script binding and the managed instance, class queries and the class
// registration with its native message handler pair.
#include "Runtime/Scripting/Core/MonoBehaviour.h"

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/IMGUI/Interface/ControlIDList.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Scripting/Core/CommonScriptingClasses.h"
#include "Runtime/Scripting/Core/MonoScript.h"
#include "Runtime/Scripting/Core/MonoBehaviourPropertyBinding.h"
#include "Runtime/Scripting/Core/MonoScriptCache.h"
#include "Runtime/Scripting/Core/ScriptingClassQueries.h"
#include "Runtime/Scripting/Core/ScriptingExceptionLog.h"
#include "Runtime/Scripting/Core/ScriptingInvocation.h"
#include "Runtime/Scripting/Core/ScriptingManager.h"
#include "Runtime/Scripting/Core/ScriptingObjectBridge.h"
#include "Runtime/Scripting/Core/ScriptingObjects.h"
#include "Runtime/Serialize/Transfer/Tolerant/RenamedFieldRegistry.h"

namespace
{
/// The script of an ID: loaded when needed on the main thread; elsewhere only a registered script or one the
/// loading thread has read.
MonoScript* ResolveScript(InstanceID id)
{
    if (id == kInstanceIDNone)
        return nullptr;
    Object* object = IsMainThread() ? ResolvePersistentReference(id) : Object::IDToPointerThreadSafe(id, 1);
    // The ID is stored data and may name an object of another class, so the class is checked
    // before the static_cast relies on it.
    if (object == nullptr || !IsDerivedFromClassID(object->GetDynamicClassID(), MonoScript::kClassID))
        return nullptr;
    return static_cast<MonoScript*>(object);
}
} // namespace

// Each list node is given this behaviour, so that a list can get from the node back to its owner.
// The nodes are members, which is why they have to be unlinked before the object's memory goes.
MonoBehaviour::MonoBehaviour(MemoryLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_UpdateNode(this), m_FixedUpdateNode(this), m_LateUpdateNode(this), m_GUINode(this),
      m_RenderObjectNode(this)
{
}

MonoBehaviour::~MonoBehaviour()
{
    // Deleting without the release step must not leave a cache reference or a list membership behind, nor
    // a coroutine pointing back at this behaviour.
    LeaveAllLists();
    m_Coroutines.DetachAll();
    ReleaseScriptCache();
    QuarnDelete(m_GUIIDList, kMemDynamicArray);
}

// An attached behaviour shows its game object's name; m_Name counts only without one, as for a
// scriptable object.
const char* MonoBehaviour::GetName() const
{
    if (m_GameObject != nullptr)
        return m_GameObject->GetName();
    return m_Name.c_str();
}

// On an attached behaviour this renames the whole game object and leaves m_Name untouched.
void MonoBehaviour::SetName(const char* name)
{
    if (m_GameObject != nullptr)
        m_GameObject->SetName(name);
    else
        m_Name = name != nullptr ? name : "";
}

// m_Methods points into the cache's own array, so it is cleared before the reference is given up;
// GetMethod then answers null. A second call does nothing, because the cache pointer is already
// null.
void MonoBehaviour::ReleaseScriptCache()
{
    m_Methods = nullptr;
    m_MethodCount = 0;
    if (m_ScriptCache != nullptr)
    {
        m_ScriptCache->Release();
        m_ScriptCache = nullptr;
    }
}

// --- Binding ---

void MonoBehaviour::SetScript(const PPtr<MonoScript>& script, ScriptingObjectPtr instance)
{
    // With the same reference nothing is rebuilt and a passed instance is not adopted. A rebuild
    // for an unchanged script goes through SetScriptAndRebuild.
    if (script == m_Script)
    {
        CheckScriptMissing();
        return;
    }
    // Stored before the rebuild, because SetScriptAndRebuild resolves the script again from
    // m_Script.
    m_Script = script;
    MonoScript* resolved = ResolveScript(m_Script.GetInstanceID());
    SetScriptAndRebuild(resolved != nullptr ? resolved->GetClass() : nullptr, instance);
}

void MonoBehaviour::SetScriptAndRebuild(ScriptingClassPtr klass, ScriptingObjectPtr instance)
{
    // Read once before the rebuild, so that leaving and joining stay paired. The lists are left
    // while the old method slots are still bound and joined again when the new ones are.
    const bool wasAdded = GetIsActiveAndEnabled();
    if (wasAdded)
        UnregisterFromManager();
    RebuildMonoInstance(klass, instance, ResolveScript(m_Script.GetInstanceID()));
    if (wasAdded)
        RegisterWithManager();
}

void MonoBehaviour::RebuildMonoInstance(ScriptingClassPtr klass, ScriptingObjectPtr instance, MonoScript* script)
{
    if (GetInstance() != nullptr)
        SetScriptingWrapper(nullptr);
    ReleaseScriptCache();

    // A resolved script overrides the class passed in, even when its own class is null: with klass
    // A and a script without a class, the rebuild goes on with null.
    if (script != nullptr)
        klass = script->GetClass();
    // Without a cache the behaviour stays unbound: no instance, no method slots, and GetClass
    // returns null.
    m_ScriptCache = AcquireMonoScriptCache(klass, this);
    if (m_ScriptCache == nullptr)
        return;

    // The cache stays held for an invalid type, so GetClass and GetScriptType still report it. The
    // method slots remain null and no instance is made, so GetMethod finds nothing to call.
    if (!IsValidScriptType(m_ScriptCache->scriptType))
    {
        if (IsInPlayMode())
            WarningStringObject(GetScriptTypeMessage(m_ScriptCache->scriptType, GetScriptFullClassName().c_str()),
                                GetInstanceID());
        return;
    }
    // Borrowed from the cache, not copied: the pointer holds only as long as the reference to the
    // cache does.
    m_Methods = m_ScriptCache->methods.data();
    m_MethodCount = m_ScriptCache->methods.size();

    // An adopted instance already exists on the managed side, so its constructor is not run here.
    if (instance != nullptr)
    {
        BindScriptingWrapper(instance, this);
        return;
    }
    ScriptingObjectPtr created = NewScriptingObject(klass);
    if (created == nullptr)
    {
        if (IsInPlayMode())
            WarningStringObject(FormatString("The script behaviour '%s' could not be instantiated!",
                                             GetScriptFullClassName().c_str()),
                                GetInstanceID());
        return;
    }
    // Bound before the constructor runs, so that script code in the constructor already finds the
    // native object behind its wrapper. An exception there is logged, and the instance stays
    // bound.
    BindScriptingWrapper(created, this);
    ScriptingExceptionPtr exception = nullptr;
    if (!RunScriptingDefaultConstructorCatch(created, &exception) && exception != nullptr)
        LogScriptingException(exception, GetInstanceID(), "");
}

void MonoBehaviour::SetClassAndInstance(ScriptingClassPtr klass, ScriptingObjectPtr instance)
{
    // A null class leaves the current binding as it is and at most warns.
    if (klass == nullptr)
    {
        CheckScriptMissing();
        return;
    }
    ScriptingManager* manager = GetScriptingManagerPtr();
    // A registered script is bound through SetScript, so m_Script records it. If its type is
    // invalid or it has no class yet, an error is logged and the old binding stays.
    if (MonoScript* script = manager != nullptr ? manager->FindScriptForClass(klass) : nullptr)
    {
        const char* name = GetScriptingClassName(klass);
        if (!IsValidScriptType(script->GetScriptType()))
            ErrorString(FormatString("Instance of %s couldn't be created. The the script class needs to derive from "
                                     "ScriptableObject.",
                                     name));
        else if (script->GetClass() != nullptr)
            SetScript(PPtr<MonoScript>(script), instance);
        else
            ErrorString(FormatString("Instance of %s couldn't be created. All script needs to successfully compile first!",
                                     name));
        return;
    }
    // The class takes effect only if m_Script does not resolve, since RebuildMonoInstance prefers
    // the script's class.
    SetScriptAndRebuild(klass, instance);
}

// Copies only the binding: no instance is passed on, so the rebuild makes a new one, and the other
// behaviour's field values are not taken over.
void MonoBehaviour::CopyScriptFrom(const MonoBehaviour& other)
{
    if (MonoScript* script = other.GetScript())
        SetScript(PPtr<MonoScript>(script));
    else
        SetClassAndInstance(other.GetClass(), nullptr);
}

void MonoBehaviour::CheckScriptMissing() const
{
    if (GetClass() != nullptr || !IsInPlayMode())
        return;
    WarningStringObject(FormatString("The referenced script on this Behaviour (Game Object '%s') is missing!",
                                     m_GameObject != nullptr ? m_GameObject->GetName() : "<null>"),
                        GetInstanceID());
}

// Unlike SetScriptAndRebuild this neither leaves nor rejoins the managers, so it belongs before
// the behaviour is registered with them.
void MonoBehaviour::ReadScriptAhead(InstanceID script)
{
    m_Script = PPtr<MonoScript>(script);
    // The script is registered or among the objects of the load in progress; taking it out of that load
    // here would integrate it early, and the load would then produce it a second time.
    Object* object = script != kInstanceIDNone ? Object::IDToPointerThreadSafe(script, 1) : nullptr;
    MonoScript* resolved = object != nullptr && IsDerivedFromClassID(object->GetDynamicClassID(), MonoScript::kClassID)
                               ? static_cast<MonoScript*>(object)
                               : nullptr;
    RebuildMonoInstance(resolved != nullptr ? resolved->GetClass() : nullptr, nullptr, resolved);
}

// --- Queries ---

MonoScript* MonoBehaviour::GetScript() const
{
    // Resolving may load the script; GetScriptInstanceID answers from the stored ID alone.
    Object* object = ResolvePersistentReference(m_Script.GetInstanceID());
    if (object == nullptr || !IsDerivedFromClassID(object->GetDynamicClassID(), MonoScript::kClassID))
        return nullptr;
    return static_cast<MonoScript*>(object);
}

ScriptingClassPtr MonoBehaviour::GetClass() const
{
    return m_ScriptCache != nullptr ? m_ScriptCache->klass : nullptr;
}

int32_t MonoBehaviour::GetScriptType() const
{
    return m_ScriptCache != nullptr ? m_ScriptCache->scriptType : kScriptTypeNotInitialized;
}

std::string MonoBehaviour::GetScriptClassName() const
{
    if (MonoScript* script = GetScript())
        return script->GetScriptClassName();
    return GetScriptingClassName(GetClass());
}

std::string MonoBehaviour::GetScriptFullClassName() const
{
    if (MonoScript* script = GetScript())
        return script->GetScriptFullClassName();
    ScriptingClassPtr klass = GetClass();
    if (klass == nullptr)
        return std::string();
    // Namespace "Game.UI" and class "Menu" give "Game.UI.Menu"; an empty namespace gives "Menu"
    // without a leading dot.
    std::string nameSpace = GetScriptingClassNamespace(klass);
    std::string name = GetScriptingClassName(klass);
    return nameSpace.empty() ? name : nameSpace + "." + name;
}

bool MonoBehaviour::IsStateMachineAsset() const
{
    // All three conditions count: a copy made at run time is not persistent and so does not
    // qualify, nor does a class marked as shared between animators.
    return m_ScriptCache != nullptr && m_ScriptCache->isStateMachineBehaviour &&
           !m_ScriptCache->isSharedBetweenAnimators && IsPersistent();
}

ScriptingMethodPtr MonoBehaviour::GetMethod(int32_t slot) const
{
    // With 12 slots, 0 to 11 are valid. An index outside the range, an unbound behaviour and an
    // invalid script all give null, so callers need just one test.
    return m_Methods != nullptr && slot >= 0 && size_t(slot) < m_MethodCount ? m_Methods[slot] : nullptr;
}

// --- Code-made objects ---

void MonoBehaviour::ResetAndAwakeFromCode(Object& object, bool awake)
{
    // The native reset comes first, so that a script's own Reset method, run by ResetFromContext
    // outside play mode, has the last word on the values. Awake follows once they are settled.
    object.Reset();
    object.ResetFromContext();
    if (awake)
        object.AwakeAfterLoad(kAwakeCreatedAtRuntime);
}

ScriptingObjectPtr MonoBehaviour::GetRequiredComponents(ScriptingClassPtr klass)
{
    // The attributes are read by a managed helper, which takes a System.Type object, so the class
    // is converted first. Null comes back when the helper was not found or no class is given.
    ScriptingInvocation invocation(GetCommonScriptingClasses().attributeHelperEngineGetRequiredComponents);
    if (invocation.method == nullptr || klass == nullptr)
        return nullptr;
    invocation.arguments.AddObject(GetScriptingTypeObject(klass));
    ScriptingExceptionPtr exception = nullptr;
    return invocation.Invoke(exception);
}

// --- Class registration ---

void MonoBehaviour::InitializeClass()
{
    // Handlers can be added only while the registration is open; otherwise this step is skipped
    // and the rest still runs.
    if (IsMessageHandlerRegistrationOpen())
        AddGeneralMessageHandler(kClassID, &MonoBehaviour::HandleNotifyMessage, &MonoBehaviour::CanHandleNotifyMessage);
    RegisterRenamedField("GUISkin", "customStyles", "m_CustomStyles");
    RegisterRenamedField("MonoBehaviour", "m_EditorClassIdentifier", "m_ScriptingClassIdentifier");
    CreateMonoBehaviourPropertyBinding();
}

// Counterpart of InitializeClass for the property binding, the one thing made there that is freed
// here.
void MonoBehaviour::CleanupClass()
{
    DestroyMonoBehaviourPropertyBinding();
}

QUARN_REGISTER_CLASS(MonoBehaviour, MonoBehaviour, &MonoBehaviour::InitializeClass, nullptr, &MonoBehaviour::CleanupClass)
