// MonoBehaviour: the native component behind every script component. Its behaviour is a managed class,
// named by its script asset (`m_Script`) or bound directly by class.
#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Objects/Behaviours/BaseBehaviourManager.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/Registry/PPtr.h"
#include "Runtime/Objects/Services/ScriptingTypes.h"

class MonoScript;
struct MonoScriptCache;

class MonoBehaviour : public Behaviour
{
    QUARN_DECLARE_CLASS(MonoBehaviour, Behaviour)

public:
    MonoBehaviour(MemoryLabel label, ObjectCreationMode mode);
    ~MonoBehaviour() override;

    static const char* GetTypeString() { return kClassName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    void TransferWrite(StreamBinaryWriter& writer) override;
    void TransferRead(StreamBinaryReader& reader) override;
    void TransferRemapReferences(ReferenceRemapper& remapper) override;
    void TransferTypeTree(TypeTreeBuilder& builder) override;
    void TransferSwappedRead(SwappedStreamBinaryReader& reader) override;
    void TransferTolerantRead(TolerantBinaryReader& reader) override;

    /// The game object's name, else the behaviour's own `m_Name`.
    const char* GetName() const override;
    void SetName(const char* name) override;

    /// Marks the behaviour as being destroyed; a second call only logs that it should not happen.
    void OnWillDestroy() override;
    /// True once the destroy notification has run.
    bool IsDestroying() const { return m_IsDestroying; }

    void RegisterWithManager() override;
    void UnregisterFromManager() override;
    void ReleaseBeforeDestroy() override;

    /// The script asset; null when none or when it does not resolve.
    MonoScript* GetScript() const;
    /// Binds the script with this instance ID and its class.
    void SetScriptByInstanceID(InstanceID scriptID);
    /// Binds a class without a script asset.
    void SetScriptClass(ScriptingClassPtr klass);
    /// Takes the other behaviour's script when it resolves, else its class (used by cloning).
    void CopyScriptFrom(const MonoBehaviour& other);
    /// The managed class the behaviour runs (its bound script cache's class); null when none.
    ScriptingClassPtr GetScriptClass() const;
    /// The bound script cache's script type; -1 without a cache.
    int32_t GetScriptType() const;
    /// The bound script cache; null while unbound.
    MonoScriptCache* GetScriptCache() const { return m_ScriptCache; }
    /// The script's class name, else the bound class's name, else "".
    std::string GetScriptClassName() const;
    /// Namespace, "." and class name (the name alone in the global namespace); "" without a class.
    std::string GetScriptFullClassName() const;

    /// Tells the script that its behaviour is being unloaded; answers whether the script instance is
    /// still alive afterwards.
    static bool NotifyUnload(MonoBehaviour& behaviour);

    /// The script asset's instance ID as stored (0 for none); nothing is loaded.
    InstanceID GetScriptInstanceID() const { return m_Script.GetInstanceID(); }
    /// Managed objects the behaviour keeps alive beside its script instance (its extra script references).
    int32_t GetExtraScriptReferenceCount() const;
    /// Extra script reference i; null outside the list.
    ScriptingObjectPtr GetExtraScriptReference(int32_t index) const;

private:
    /// Releases the bound cache and binds the shared cache of the class (the missing-class cache for null).
    void BindScriptCache(ScriptingClassPtr klass);
    void ReleaseScriptCache();

    PPtr<MonoScript> m_Script;
    LabelledString m_Name;
    MonoScriptCache* m_ScriptCache = nullptr;
    UpdateListNode m_UpdateNode;
    UpdateListNode m_FixedUpdateNode;
    UpdateListNode m_LateUpdateNode;
    bool m_IsDestroying = false;
};
