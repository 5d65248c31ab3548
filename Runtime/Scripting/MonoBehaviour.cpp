// MonoBehaviour: construction, names, the destroy notification, script binding, update-manager
// membership, transfer entry points and class registration. Without a running managed runtime no class
// has per-frame methods, so a behaviour joins no update manager.
#include "Runtime/Scripting/MonoBehaviour.h"

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Behaviours/BehaviourTransfer.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Scripting/MonoScriptCache.h"
#include "Runtime/Scripting/ScriptingClassQueries.h"

MonoBehaviour::MonoBehaviour(MemoryLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_UpdateNode(this), m_FixedUpdateNode(this), m_LateUpdateNode(this)
{
}

MonoBehaviour::~MonoBehaviour()
{
    // Deleting without the release step must not leave a cache reference behind.
    ReleaseScriptCache();
}

template <class TransferFunction> void MonoBehaviour::Transfer(TransferFunction& transfer)
{
    Behaviour::Transfer(transfer);
    transfer.Transfer(m_Script, "m_Script");
    if constexpr (!TransferFunction::kIsRemapping)
    {
        transfer.Transfer(m_Name, "m_Name", kHideInEditorMask);
        transfer.Align();
    }
}

QUARN_DEFINE_OBJECT_TRANSFERS(MonoBehaviour)

const char* MonoBehaviour::GetName() const
{
    if (m_GameObject != nullptr)
        return m_GameObject->GetName();
    return m_Name.c_str();
}

void MonoBehaviour::SetName(const char* name)
{
    if (m_GameObject != nullptr)
        m_GameObject->SetName(name);
    else
        m_Name = name != nullptr ? name : "";
}

void MonoBehaviour::OnWillDestroy()
{
    if (m_IsDestroying)
    {
        ErrorStringObject("DestroyImmediate should not be called on the same game object when destroying a MonoBehaviour",
                          GetInstanceID());
        return;
    }
    m_IsDestroying = true;
}

void MonoBehaviour::RegisterWithManager()
{
}

void MonoBehaviour::UnregisterFromManager()
{
    m_UpdateNode.RemoveFromList();
    m_FixedUpdateNode.RemoveFromList();
    m_LateUpdateNode.RemoveFromList();
}

void MonoBehaviour::ReleaseBeforeDestroy()
{
    UnregisterFromManager();
    ReleaseScriptCache();
    Behaviour::ReleaseBeforeDestroy();
}

void MonoBehaviour::BindScriptCache(ScriptingClassPtr klass)
{
    MonoScriptCache* previous = m_ScriptCache;
    m_ScriptCache = AcquireMonoScriptCache(klass, this);
    if (previous != nullptr)
        previous->Release();
}

void MonoBehaviour::ReleaseScriptCache()
{
    if (m_ScriptCache != nullptr)
    {
        m_ScriptCache->Release();
        m_ScriptCache = nullptr;
    }
}

ScriptingClassPtr MonoBehaviour::GetScriptClass() const
{
    return m_ScriptCache != nullptr ? m_ScriptCache->klass : nullptr;
}

int32_t MonoBehaviour::GetScriptType() const
{
    return m_ScriptCache != nullptr ? m_ScriptCache->scriptType : kScriptTypeNotInitialized;
}

MonoScript* MonoBehaviour::GetScript() const
{
    Object* object = ResolvePersistentReference(m_Script.GetInstanceID());
    if (object == nullptr || !IsDerivedFromClassID(object->GetDynamicClassID(), MonoScript::kClassID))
        return nullptr;
    return static_cast<MonoScript*>(object);
}

void MonoBehaviour::SetScriptByInstanceID(InstanceID scriptID)
{
    m_Script.SetInstanceID(scriptID);
    MonoScript* script = GetScript();
    BindScriptCache(script != nullptr ? script->GetClass() : nullptr);
}

void MonoBehaviour::SetScriptClass(ScriptingClassPtr klass)
{
    BindScriptCache(klass);
}

void MonoBehaviour::CopyScriptFrom(const MonoBehaviour& other)
{
    if (MonoScript* script = other.GetScript())
        SetScriptByInstanceID(script->GetInstanceID());
    else
        SetScriptClass(other.GetScriptClass());
}

std::string MonoBehaviour::GetScriptClassName() const
{
    if (MonoScript* script = GetScript())
        return script->GetScriptClassName();
    return GetScriptingClassName(GetScriptClass());
}

std::string MonoBehaviour::GetScriptFullClassName() const
{
    if (MonoScript* script = GetScript())
        return script->GetScriptFullClassName();
    ScriptingClassPtr klass = GetScriptClass();
    if (klass == nullptr)
        return std::string();
    std::string nameSpace = GetScriptingClassNamespace(klass);
    std::string name = GetScriptingClassName(klass);
    return nameSpace.empty() ? name : nameSpace + "." + name;
}

bool MonoBehaviour::NotifyUnload(MonoBehaviour& behaviour)
{
    // No script instance exists without the managed runtime, so there is nothing to tell.
    return false;
}

int32_t MonoBehaviour::GetExtraScriptReferenceCount() const
{
    // Without the managed runtime no script holds references of its own.
    return 0;
}

ScriptingObjectPtr MonoBehaviour::GetExtraScriptReference(int32_t index) const
{
    return nullptr;
}

QUARN_REGISTER_CLASS(MonoBehaviour, MonoBehaviour, nullptr, nullptr, nullptr)
