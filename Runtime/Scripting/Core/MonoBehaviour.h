// MonoBehaviour: the native component behind every script component and every scriptable-object instance.
// Its behaviour is a managed class, named by its script asset (`m_Script`) or bound directly by class: it owns
// the managed instance, binds it to the class's script cache, joins the update managers, sends the lifecycle
// messages, delivers native messages to script methods, calls methods by name and transfers its own fields
// before it hands the script's fields to the script-field transfer.
#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Objects/Behaviours/BaseBehaviourManager.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/Registry/PPtr.h"
#include "Runtime/Objects/Services/ScriptingTypes.h"
#include "Runtime/Scripting/Core/Coroutines/Coroutine.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"

class MonoScript;
class AudioCustomFilter;
struct ControlIDList;
struct MessageArgument;
struct MonoScriptCache;

class MonoBehaviour : public Behaviour
{
    QUARN_DECLARE_CLASS(MonoBehaviour, Behaviour)

public:
    MonoBehaviour(MemoryLabel label, ObjectCreationMode mode);
    ~MonoBehaviour() override;

    static const char* GetTypeString() { return kClassName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    QUARN_DECLARE_OBJECT_TRANSFERS

    // Object and component operations.
    /// Stops the coroutines, leaves the five lists, releases the audio filter and the script cache.
    void ReleaseBeforeDestroy() override;
    /// Updates the game object's message mask, then wakes the script (see the lifecycle notes in the source).
    void AwakeAfterLoad(int32_t mode) override;
    /// Outside play mode, the script's "Reset" method.
    void ResetFromContext() override;
    /// The game object's name, else the behaviour's own `m_Name`.
    const char* GetName() const override;
    void SetName(const char* name) override;
    bool IsScriptComponent() const override { return true; }
    /// Bits of the native messages the script has methods for (0 without a managed instance).
    uint32_t GetNotificationMask() const override;
    /// The destroy callback: OnDestroy (and a scriptable object's OnDisable) once; a second call only logs.
    void OnWillDestroy() override;
    /// True once the destroy callback has run.
    bool IsDestroying() const { return m_IsDestroying; }
    /// Stops the coroutines, then leaves the managers.
    void Deactivate(int32_t mode) override;

    // The player loop's calls.
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    /// Called by the camera registry's render-object pass.
    void CallOnRenderObject();
    /// The GUI call of the GUI dispatcher: Start when due, then OnGUI through the module for display
    /// `displayIndex`; whether the event was used. False at once without an instance or an OnGUI method.
    bool RunOnGUI(int32_t layoutKind, int32_t skinMode, int32_t displayIndex);
    /// The behaviour's control ID list, made empty on first use.
    ControlIDList& GetBehaviourControlIDList();
    /// The camera's image-filter callback (OnRenderImage with the wrappers of both textures).
    static void RenderImageFilter(Behaviour* behaviour, Object* source, Object* destination);
    /// The audio module's filter of this behaviour, made on first use when the script has OnAudioFilterRead
    /// and the game object is active; its handle, null without a module.
    void* GetAudioCustomFilter();
    /// The filter's handle only when a filter exists.
    void* GetAudioCustomFilterIfPresent();

    /// Add-to-managers and remove-from-managers, called by Behaviour when it becomes (in)active and enabled.
    void RegisterWithManager() override;
    void UnregisterFromManager() override;

    // Binding a script.
    /// Unchanged reference: CheckScriptMissing only; otherwise stores it and rebuilds with its class.
    void SetScript(const PPtr<MonoScript>& script, ScriptingObjectPtr instance = nullptr);
    void SetScriptByInstanceID(InstanceID scriptID) { SetScript(PPtr<MonoScript>(scriptID)); }
    /// Leaves the managers when registered, RebuildMonoInstance with `m_Script`, joins them again.
    void SetScriptAndRebuild(ScriptingClassPtr klass, ScriptingObjectPtr instance);
    /// Releases the old instance and cache, binds the cache of the script's class (else `klass`) and makes
    /// (or adopts) the managed instance.
    void RebuildMonoInstance(ScriptingClassPtr klass, ScriptingObjectPtr instance, MonoScript* script);
    /// Binding by class (adding a component by type, creating a scriptable object): through the class's
    /// registered script when there is one.
    void SetClassAndInstance(ScriptingClassPtr klass, ScriptingObjectPtr instance);
    /// Binds a class without a script asset (a null class binds the missing-class cache).
    void SetScriptClass(ScriptingClassPtr klass) { SetScriptAndRebuild(klass, nullptr); }
    /// Takes the other behaviour's script when it resolves, else its class (used by cloning).
    void CopyScriptFrom(const MonoBehaviour& other);
    /// In play mode, warns about a missing script unless a class is bound.
    void CheckScriptMissing() const;
    /// The persistent manager's read-ahead: stores the script read from the file and rebuilds the instance.
    void ReadScriptAhead(InstanceID script);

    /// The script asset; null when none or when it does not resolve.
    MonoScript* GetScript() const;
    /// The script asset's instance ID as stored (0 for none); nothing is loaded.
    InstanceID GetScriptInstanceID() const { return m_Script.GetInstanceID(); }
    /// The managed class the behaviour runs (its bound script cache's class); null when none.
    ScriptingClassPtr GetClass() const;
    ScriptingClassPtr GetScriptClass() const { return GetClass(); }
    /// The bound script cache's script type; -1 without a cache.
    int32_t GetScriptType() const;
    /// The bound script cache; null while unbound.
    MonoScriptCache* GetScriptCache() const { return m_ScriptCache; }
    /// The managed instance; null when none was made or adopted.
    ScriptingObjectPtr GetInstance() const { return GetScriptingWrapper(); }
    /// The script's class name, else the bound class's name, else "".
    std::string GetScriptClassName() const;
    /// Namespace, "." and class name (the name alone in the global namespace); "" without a class.
    std::string GetScriptFullClassName() const;
    /// A state-machine behaviour asset: the animation module drives it; this class never calls it.
    bool IsStateMachineAsset() const;
    bool DidAwake() const { return m_DidAwake; }
    bool DidStart() const { return m_DidStart; }
    bool GetUseGUILayout() const { return m_UseGUILayout; }
    void SetUseGUILayout(bool use) { m_UseGUILayout = use; }
    /// The node the GUI dispatcher links this behaviour by.
    UpdateListNode& GetGUINode() { return m_GUINode; }
    /// The displays (bit per display) whose GUI events this behaviour's OnGUI receives.
    int32_t GetGUIDisplayMask() const { return m_GUIDisplayMask; }

    // Calling script methods.
    /// The instance method of that name with any parameter count, bases searched; null without an instance.
    ScriptingMethodPtr FindMethod(const char* name) const;
    /// Calls the method on the instance (exceptions logged with the behaviour's ID); true when none was raised.
    bool CallMethodNoArgs(ScriptingMethodPtr method);
    /// The parameterless method of that name through CallMethodNoArgs; false when there is none.
    bool CallMethodByName(const char* name);
    /// Calls the method with at most one argument converted to its parameter (see the source); the result, or
    /// null after a refused call or an exception (which goes to `exception`).
    ScriptingObjectPtr CallMethodWithArgument(ScriptingMethodPtr method, ScriptingObjectPtr argument,
                                              ScriptingExceptionPtr& exception);
    /// CallMethodWithArgument with the exception logged; SendMessage, StartCoroutine by name, the delayed
    /// Start and animation events call through here. An enumerator that a method returning
    /// System.Collections.IEnumerator gives starts a coroutine: its record while it runs, else null.
    Coroutine* InvokeAndStartCoroutine(ScriptingMethodPtr method, ScriptingObjectPtr argument);

    /// The running coroutines, oldest first.
    CoroutineList& GetCoroutineList() { return m_Coroutines; }

    // Native messages (the handler pair installed for the class).
    static void HandleNotifyMessage(Object* receiver, int32_t messageID, MessageArgument* argument);
    static bool CanHandleNotifyMessage(Object* receiver, int32_t messageID);

    // Script-field transfers.
    /// The managed object of a stored reference: null for 0, for an object that cannot be found (or, with
    /// transfer flag 0x800000, produced on the loading thread) and for one whose managed class does not
    /// derive from `expectedClass` (when given).
    static ScriptingObjectPtr InstanceIDToScriptingObject(InstanceID id, TransferInstructionFlags flags,
                                                          ScriptingClassPtr expectedClass = nullptr);

    /// A scriptable object made by script: its reset hooks, then with `awake` AwakeAfterLoad(4).
    static void ResetAndAwakeFromCode(Object& object, bool awake);
    /// Tells a scriptable object that it is being unloaded (OnDisable, OnDisableINTERNAL); whether the
    /// instance is still alive afterwards (true without a script or an instance).
    bool DisableScriptableObjectForUnload();
    /// DisableScriptableObjectForUnload for the object model's unload pass.
    static bool NotifyUnload(MonoBehaviour& behaviour) { return behaviour.DisableScriptableObjectForUnload(); }
    /// The managed array of System.Type the class's RequireComponent attributes name (null when none).
    static ScriptingObjectPtr GetRequiredComponents(ScriptingClassPtr klass);

    /// Managed objects the behaviour keeps alive beside its script instance (none so far).
    int32_t GetExtraScriptReferenceCount() const { return 0; }
    ScriptingObjectPtr GetExtraScriptReference(int32_t) const { return nullptr; }

    /// Class callbacks: the native message handler pair, the renamed fields of the tolerant reader and the
    /// animation binding of the enabled flag (with an animation module).
    static void InitializeClass();
    /// Frees the animation binding.
    static void CleanupClass();

private:
    /// The delayed Start: runs the Start sequence unless Start ran.
    static void DelayedStart(Object* object, void* userData);
    /// Awake flag, then Awake; an exception disables the behaviour.
    void CallAwake();
    /// Start flag, then the Main and Start slots through InvokeAndStartCoroutine.
    void CallStartIfNeeded();
    /// The parameterless call of a method slot with the behaviour's ID as exception context. False when the
    /// instance died during the call (`this` must not be used then).
    bool CallSlot(int32_t slot, ScriptingObjectPtr instance);
    ScriptingMethodPtr GetMethod(int32_t slot) const;
    /// The update-call body: skip rule, Start when due, then the slot while the game object is active.
    void CallUpdateSlot(int32_t slot);
    /// No managed instance or a state-machine asset: nothing is called.
    bool SkipsCalls() const;
    /// Unlinks the update, fixed-update, late-update, GUI and render-object nodes.
    void LeaveAllLists();
    void ReleaseScriptCache();
    /// The common part of the six transfers after `m_Name`: the script's fields, when there is an instance.
    void TransferManagedFields(StreamBinaryWriter& writer);
    void TransferManagedFields(StreamBinaryReader& reader);
    void TransferManagedFields(ReferenceRemapper& remapper);
    void TransferManagedFields(TypeTreeBuilder& builder);
    void TransferManagedFields(SwappedStreamBinaryReader& reader);
    void TransferManagedFields(TolerantBinaryReader& reader);

    PPtr<MonoScript> m_Script;
    LabelledString m_Name;
    MonoScriptCache* m_ScriptCache = nullptr;
    /// The cache's method slots while bound and valid; null otherwise.
    const ScriptingMethodPtr* m_Methods = nullptr;
    size_t m_MethodCount = 0;
    UpdateListNode m_UpdateNode;
    UpdateListNode m_FixedUpdateNode;
    UpdateListNode m_LateUpdateNode;
    UpdateListNode m_GUINode;
    UpdateListNode m_RenderObjectNode;
    ControlIDList* m_GUIIDList = nullptr;
    int32_t m_GUIDisplayMask = 1;
    bool m_DidAwake = false;
    bool m_DidStart = false;
    bool m_UseGUILayout = true;
    bool m_IsDestroying = false;
    AudioCustomFilter* m_AudioFilter = nullptr;
    CoroutineList m_Coroutines;
};

/// Makes the persistent manager read a script component's script ahead of the component's read and bind it
/// (ReadScriptAhead); installed with the scripting classes.
void InstallScriptComponentReadAhead();
