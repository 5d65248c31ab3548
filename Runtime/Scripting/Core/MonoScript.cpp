// MonoScript: construction, initialisation from names or from a class, binding to the shared script
// cache, the names, the transfer and class registration.
#include "Runtime/Scripting/Core/MonoScript.h"

#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Objects/Registry/NamedObjectTransfer.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"
#include "Runtime/Scripting/Core/MonoScriptCache.h"
#include "Runtime/Scripting/Core/ScriptingClassLookup.h"
#include "Runtime/Scripting/Core/ScriptingClassQueries.h"
#include "Runtime/Scripting/Core/ScriptingManager.h"

namespace
{
/// Meta flag of the script's own fields: shown but not editable.
constexpr TransferMetaFlags kNotEditableMask = 0x10;
/// Awake-mode bit that leaves the class unbound.
constexpr int32_t kAwakeModeSkipsRebind = 2;
} // namespace

MonoScript::MonoScript(MemoryLabel label, ObjectCreationMode mode) : TextAsset(label, mode)
{
}

MonoScript::~MonoScript()
{
    // Deleting without the release step must not leave a reference behind.
    if (m_ScriptCache != nullptr)
        m_ScriptCache->Release();
}

void MonoScript::ReleaseBeforeDestroy()
{
    if (m_ScriptCache != nullptr)
    {
        m_ScriptCache->Release();
        m_ScriptCache = nullptr;
    }
    TextAsset::ReleaseBeforeDestroy();
}

void MonoScript::AwakeAfterLoad(int32_t mode)
{
    TextAsset::AwakeAfterLoad(mode);
    if ((mode & kAwakeModeSkipsRebind) == 0)
        RebindClass();
}

void MonoScript::AwakeOnLoadingThread()
{
    RebindClass();
}

void MonoScript::Init(std::string_view scriptText, const char* className, const char* nameSpace,
                      const char* assemblyName, bool isEditorScript)
{
    SetScriptText(scriptText);
    m_ClassName = className != nullptr ? className : "";
    m_Namespace = nameSpace != nullptr ? nameSpace : "";
    m_AssemblyName = assemblyName != nullptr ? assemblyName : "";
    m_IsEditorScript = isEditorScript;
    m_PropertiesHash = Hash128();
    if (ScriptingManager* manager = GetScriptingManagerPtr())
        manager->RegisterScript(this);
}

void MonoScript::InitFromClass(ScriptingClassPtr klass)
{
    // The assembly name carries no extension, so the stored name is the image's file name.
    const LabelledString assembly = AppendFileExtension(GetScriptingClassAssemblyName(klass), "dll");
    Init(std::string_view(), GetScriptingClassName(klass), GetScriptingClassNamespace(klass), assembly.c_str(), false);
}

void MonoScript::RebindClass()
{
    SetClass(FindScriptingClass(m_AssemblyName.c_str(), m_Namespace.c_str(), m_ClassName.c_str()));
}

void MonoScript::SetClass(ScriptingClassPtr klass)
{
    MonoScriptCache* previous = m_ScriptCache;
    m_ScriptCache = AcquireMonoScriptCache(klass, nullptr);
    // Released after the new one is held: rebinding to the same class keeps its cache alive.
    if (previous != nullptr)
        previous->Release();
}

ScriptingClassPtr MonoScript::GetClass() const
{
    return m_ScriptCache != nullptr ? m_ScriptCache->klass : nullptr;
}

int32_t MonoScript::GetScriptType() const
{
    return m_ScriptCache != nullptr ? m_ScriptCache->scriptType : kScriptTypeNotInitialized;
}

std::string MonoScript::GetScriptFullClassName() const
{
    if (m_Namespace.empty())
        return std::string(m_ClassName);
    return std::string(m_Namespace) + "." + std::string(m_ClassName);
}

void MonoScript::SetClassName(const char* className, const char* nameSpace)
{
    m_ClassName = className != nullptr ? className : "";
    m_Namespace = nameSpace != nullptr ? nameSpace : "";
}

void MonoScript::ApplyAssemblyIdentifier(const LabelledString& identifier)
{
    if (identifier == "Quarn Engine Special")
    {
        m_AssemblyName = "QuarnEngine.dll";
        m_Namespace = "QuarnEngine";
    }
    else if (identifier == "Quarn Editor Special")
    {
        m_AssemblyName = "QuarnEditor.dll";
        m_Namespace = "QuarnEditor";
    }
    else
    {
        m_AssemblyName = "Assembly - ";
        m_AssemblyName += identifier;
        m_AssemblyName += ".dll";
    }
}

template <class TransferFunction> void MonoScript::Transfer(TransferFunction& transfer)
{
    // The text asset's own fields are not part of a script's layout.
    NamedObject::Transfer(transfer);
    transfer.SetVersion(kTransferVersion);
    if constexpr (!TransferFunction::kIsRemapping)
    {
        transfer.Transfer(m_ExecutionOrder, "m_ExecutionOrder", kNotEditableMask);
        transfer.Transfer(m_PropertiesHash, "m_PropertiesHash", kNotEditableMask);
        transfer.Transfer(m_ClassName, "m_ClassName", kNotEditableMask);
        transfer.Align();
        transfer.Transfer(m_Namespace, "m_Namespace", kNotEditableMask);
        transfer.Align();
        transfer.Transfer(m_AssemblyName, "m_AssemblyName", kNotEditableMask);
        transfer.Align();
        transfer.Transfer(m_IsEditorScript, "m_IsEditorScript", kHideInEditorMask);

        if constexpr (TransferFunction::kIsTolerantReading)
        {
            // The oldest layouts named the assembly by an identifier instead of its file name.
            if (transfer.IsVersionAtMost(1))
            {
                LabelledString identifier;
                transfer.Transfer(identifier, "m_AssemblyIdentifier");
                if (transfer.DidReadLastProperty())
                    ApplyAssemblyIdentifier(identifier);
            }
        }
    }
}

QUARN_DEFINE_OBJECT_TRANSFERS(MonoScript)

MonoScript* CreateMonoScriptForClass(ScriptingClassPtr klass)
{
    if (klass == nullptr)
        return nullptr;
    Object* produced = Object::Produce(MonoScript::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    MonoScript* script = dynamic_cast<MonoScript*>(produced);
    if (script == nullptr)
    {
        if (produced != nullptr)
            Object::DeleteObject(produced);
        return nullptr;
    }
    script->Reset();
    script->InitFromClass(klass);
    script->AwakeAfterLoad(kAwakeCreatedAtRuntime);
    return script;
}

QUARN_REGISTER_CLASS(MonoScript, MonoScript, nullptr, nullptr, nullptr)
