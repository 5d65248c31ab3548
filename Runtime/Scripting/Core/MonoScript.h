// MonoScript: the asset that names a managed class (assembly, namespace and class name) so that a script
// component stored in a scene or asset can say which class it runs; bound to the class's shared script
// cache once the class is resolved.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Math/Hash128.h"
#include "Runtime/Objects/Services/ScriptingTypes.h"
#include "Runtime/Scripting/Core/TextAsset.h"

struct MonoScriptCache;

class MonoScript : public TextAsset
{
    QUARN_DECLARE_CLASS(MonoScript, TextAsset)

public:
    static constexpr int32_t kTransferVersion = 4;

    MonoScript(MemoryLabel label, ObjectCreationMode mode);
    ~MonoScript() override;

    static const char* GetTypeString() { return kClassName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    QUARN_DECLARE_OBJECT_TRANSFERS

    /// Releases the script cache.
    void ReleaseBeforeDestroy() override;
    /// Binds the class (RebindClass) unless the mode has bit 2.
    void AwakeAfterLoad(int32_t mode) override;
    /// Binds the class on the loading thread.
    void AwakeOnLoadingThread() override;
    /// A script holds no object references.
    bool SkipsGarbageReferenceScan() const override { return true; }

    /// Stores the text, the names and the flag, clears the properties hash and registers the script with the
    /// scripting manager.
    void Init(std::string_view scriptText, const char* className, const char* nameSpace, const char* assemblyName,
              bool isEditorScript);
    /// Init from a managed class: empty text, its name, its namespace, its image name with the extension
    /// "dll", not an editor script.
    void InitFromClass(ScriptingClassPtr klass);

    /// Looks the class up by assembly, namespace and name and binds it (null when none is found).
    void RebindClass();
    /// Releases the current cache and binds the shared cache of the class (the missing-class cache for null).
    void SetClass(ScriptingClassPtr klass);
    /// The bound class; null while unbound or for a missing class.
    ScriptingClassPtr GetClass() const;
    /// The bound cache's script type; -1 while unbound.
    int32_t GetScriptType() const;
    /// GetScriptType, under the name the component-adding code uses: 0 when the class can be added as a
    /// script component, -1 while unbound, otherwise the reason it can't.
    int32_t GetCompileStatus() const { return GetScriptType(); }
    /// The bound cache; null while unbound.
    MonoScriptCache* GetScriptCache() const { return m_ScriptCache; }

    /// The class name without namespace.
    std::string GetScriptClassName() const override { return std::string(m_ClassName); }
    const LabelledString& GetNameSpace() const { return m_Namespace; }
    const LabelledString& GetAssemblyName() const { return m_AssemblyName; }
    /// The class name, prefixed by the namespace and "." when the namespace is not empty.
    std::string GetScriptFullClassName() const;
    /// Sets the class name and namespace (null: "") without rebinding.
    void SetClassName(const char* className, const char* nameSpace);

    int32_t GetExecutionOrder() const { return m_ExecutionOrder; }
    void SetExecutionOrder(int32_t order) { m_ExecutionOrder = order; }
    const Hash128& GetPropertiesHash() const { return m_PropertiesHash; }
    void SetPropertiesHash(const Hash128& hash) { m_PropertiesHash = hash; }
    bool IsEditorScript() const { return m_IsEditorScript; }

private:
    /// Rewrites the assembly identifier of the oldest layout into an assembly name (and namespace).
    void ApplyAssemblyIdentifier(const LabelledString& identifier);

    int32_t m_ExecutionOrder = 0;
    Hash128 m_PropertiesHash;
    LabelledString m_ClassName;
    LabelledString m_Namespace;
    LabelledString m_AssemblyName;
    bool m_IsEditorScript = false;
    MonoScriptCache* m_ScriptCache = nullptr;
};

/// A new registered script for the class: an instance ID, reset, InitFromClass and an awake with mode 4.
/// Null for a null class.
MonoScript* CreateMonoScriptForClass(ScriptingClassPtr klass);
