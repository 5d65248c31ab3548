// Behaviour, MonoBehaviour and Coroutine bindings: `this` is resolved with GetNativeOrThrow, method names
// arrive as managed strings (a null name reads as ""), and the work goes to the behaviour, delayed
// invocation and coroutine code.
#include "Runtime/Scripting/Bindings/Behaviour/BehaviourBindings.h"

#include <string>

#include "Runtime/Core/Statics/MainThreadCallQueue.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Scripting/Core/NativeOfWrapper.h"
#include "Runtime/Scripting/Core/Coroutines/Coroutine.h"
#include "Runtime/Scripting/Core/DelayedInvoke.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Runtime/Scripting/Core/ScriptingStrings.h"

namespace
{
// Connects managed behaviours to the native code for enabling, delayed invocation and coroutines.
// A call resolves its receiver, converts a method name if it has one, and passes both on; no state
// is kept here. Starting a coroutine, and stopping one by enumerator or object, goes through
// CoroutineReceiver, which raises an exception with its own message for a wrong receiver. The
// other receivers are resolved directly as the class they need. The release of a coroutine record
// differs from the rest: it may arrive on any thread and is moved to the main thread.
std::string Name(ScriptingStringPtr name)
{
    return ScriptingStringToUTF8(name);
}

/// The receiver of the coroutine bindings: a live object whose class is MonoBehaviour or derives from it;
/// any other raises System.ArgumentException with `message`.
MonoBehaviour& CoroutineReceiver(ScriptingObjectPtr self, const char* message)
{
    ::Object* object = GetNativeOrThrow<::Object>(self);
    // The object is resolved as a plain Object so that its class can be tested here; the
    // static_cast below is valid only after this test.
    if (object->GetInstanceID() == kInstanceIDNone || !IsDerivedFromClassID(object->GetClassID(), MonoBehaviour::kClassID))
        RaiseArgumentException("%s", message);
    return *static_cast<MonoBehaviour*>(object);
}

// The caller picks the message, so the exception tells whether starting or stopping failed.
constexpr const char* kStartOnlyOnMonoBehaviour = "Coroutines can only be started from a MonoBehaviour";
constexpr const char* kStopOnlyOnMonoBehaviour = "Coroutines can only be stopped on a MonoBehaviour";

// --- Behaviour ---

ScriptingBool Behaviour_get_enabled(ScriptingObjectPtr self)
{
    return GetNativeOrThrow<Behaviour>(self)->GetEnabled() ? 1 : 0;
}

void Behaviour_set_enabled(ScriptingObjectPtr self, ScriptingBool enabled)
{
    // Any nonzero value from managed code counts as true.
    GetNativeOrThrow<Behaviour>(self)->SetEnabled(enabled != 0);
}

ScriptingBool Behaviour_get_isActiveAndEnabled(ScriptingObjectPtr self)
{
    return GetNativeOrThrow<Behaviour>(self)->GetIsActiveAndEnabled() ? 1 : 0;
}

// --- MonoBehaviour: delayed invocation ---

void MonoBehaviour_Invoke(ScriptingObjectPtr self, ScriptingStringPtr methodName, float time)
{
    MonoBehaviour* behaviour = GetNativeOrThrow<MonoBehaviour>(self);
    // The last argument is the repeat rate, so Invoke("Fire", 2) becomes ("Fire", 2, 0), while
    // InvokeRepeating("Fire", 2, 0.5) becomes ("Fire", 2, 0.5). The name is a temporary that dies
    // when the statement ends, so the pointer is good for this call only.
    ScriptingInvoke(*behaviour, Name(methodName).c_str(), time, 0.0f);
}

// A repeatRate of 0 ends in exactly the same native call as Invoke.
void MonoBehaviour_InvokeRepeating(ScriptingObjectPtr self, ScriptingStringPtr methodName, float time, float repeatRate)
{
    MonoBehaviour* behaviour = GetNativeOrThrow<MonoBehaviour>(self);
    ScriptingInvoke(*behaviour, Name(methodName).c_str(), time, repeatRate);
}

void MonoBehaviour_CancelInvoke(ScriptingObjectPtr self, ScriptingStringPtr methodName)
{
    MonoBehaviour* behaviour = GetNativeOrThrow<MonoBehaviour>(self);
    // A null name is looked up as "" and does not mean "cancel all"; that is the overload without
    // a name, used by the next binding.
    ScriptingCancelInvoke(*behaviour, Name(methodName).c_str());
}

void MonoBehaviour_Internal_CancelInvokeAll(ScriptingObjectPtr self)
{
    ScriptingCancelInvoke(*GetNativeOrThrow<MonoBehaviour>(self));
}

ScriptingBool MonoBehaviour_IsInvoking(ScriptingObjectPtr self, ScriptingStringPtr methodName)
{
    MonoBehaviour* behaviour = GetNativeOrThrow<MonoBehaviour>(self);
    return ScriptingIsInvoking(*behaviour, Name(methodName).c_str()) ? 1 : 0;
}

ScriptingBool MonoBehaviour_Internal_IsInvokingAll(ScriptingObjectPtr self)
{
    // The overload without a name asks about the behaviour as a whole, not about one method.
    return ScriptingIsInvoking(*GetNativeOrThrow<MonoBehaviour>(self)) ? 1 : 0;
}

// --- MonoBehaviour: coroutines ---

ScriptingObjectPtr MonoBehaviour_StartCoroutine_Auto(ScriptingObjectPtr self, ScriptingObjectPtr enumerator)
{
    // The enumerator is checked before the receiver, so when both are bad the enumerator is
    // reported.
    CheckScriptingArgumentNotNull(enumerator);
    return StartCoroutineFromEnumerator(CoroutineReceiver(self, kStartOnlyOnMonoBehaviour), enumerator);
}

ScriptingObjectPtr MonoBehaviour_StartCoroutine(ScriptingObjectPtr self, ScriptingStringPtr methodName,
                                                ScriptingObjectPtr value)
{
    // Unlike in the delayed invocations, a null name is refused here before Name could turn it
    // into "". An empty, non-null name still passes.
    CheckScriptingArgumentNotNull(methodName);
    MonoBehaviour& behaviour = CoroutineReceiver(self, kStartOnlyOnMonoBehaviour);
    return StartCoroutineByNameManaged(behaviour, Name(methodName).c_str(), value);
}

void MonoBehaviour_StopCoroutine(ScriptingObjectPtr self, ScriptingStringPtr methodName)
{
    // Stopping by name takes neither the null check on the name nor CoroutineReceiver: a null name
    // is searched for as "", and a wrong receiver is reported by GetNativeOrThrow.
    MonoBehaviour* behaviour = GetNativeOrThrow<MonoBehaviour>(self);
    StopCoroutineByName(*behaviour, Name(methodName).c_str());
}

void MonoBehaviour_StopCoroutineViaEnumerator_Auto(ScriptingObjectPtr self, ScriptingObjectPtr enumerator)
{
    CheckScriptingArgumentNotNull(enumerator);
    StopCoroutineByEnumerator(CoroutineReceiver(self, kStopOnlyOnMonoBehaviour), enumerator);
}

void MonoBehaviour_StopCoroutine_Auto(ScriptingObjectPtr self, ScriptingObjectPtr coroutine)
{
    // Two things are checked: the managed object itself, then the record it points to. A Coroutine
    // that was already released has had its record pointer cleared by Coroutine_ReleaseCoroutine,
    // so it is stopped by the second check and never reaches StopCoroutineByObject.
    Coroutine* record = GetCoroutineFromManaged(CheckScriptingArgumentNotNull(coroutine));
    CheckScriptingArgumentNotNull(record);
    StopCoroutineByObject(CoroutineReceiver(self, kStopOnlyOnMonoBehaviour), record);
}

void MonoBehaviour_StopAllCoroutines(ScriptingObjectPtr self)
{
    StopAllCoroutines(*GetNativeOrThrow<MonoBehaviour>(self));
}

ScriptingBool MonoBehaviour_get_useGUILayout(ScriptingObjectPtr self)
{
    return GetNativeOrThrow<MonoBehaviour>(self)->GetUseGUILayout() ? 1 : 0;
}

void MonoBehaviour_set_useGUILayout(ScriptingObjectPtr self, ScriptingBool use)
{
    GetNativeOrThrow<MonoBehaviour>(self)->SetUseGUILayout(use != 0);
}

// --- Coroutine ---

void Coroutine_ReleaseCoroutine(ScriptingObjectPtr self)
{
    // Records are main-thread state. The handle forgets its record first, so a second release of the same
    // managed object finds nothing to release.
    Coroutine* record = GetCoroutineFromManaged(self);
    // Already released, or never given a record: this is a normal case and raises nothing.
    if (record == nullptr)
        return;
    ClearManagedCoroutinePointer(self);
    // The posted function captures the record pointer by value, because the handle has been
    // cleared by now and the managed object may be gone when the main thread gets to it.
    if (IsMainThread())
        ReleaseCoroutineFromManaged(record);
    else
        PostMainThreadFunction([record] { ReleaseCoroutineFromManaged(record); });
}
} // namespace

void RegisterBehaviourBindings()
{
    RegisterBinding("QuarnEngine.Behaviour::get_enabled", &Behaviour_get_enabled);
    RegisterBinding("QuarnEngine.Behaviour::set_enabled", &Behaviour_set_enabled);
    RegisterBinding("QuarnEngine.Behaviour::get_isActiveAndEnabled", &Behaviour_get_isActiveAndEnabled);

    RegisterBinding("QuarnEngine.MonoBehaviour::Invoke", &MonoBehaviour_Invoke);
    RegisterBinding("QuarnEngine.MonoBehaviour::InvokeRepeating", &MonoBehaviour_InvokeRepeating);
    RegisterBinding("QuarnEngine.MonoBehaviour::CancelInvoke", &MonoBehaviour_CancelInvoke);
    RegisterBinding("QuarnEngine.MonoBehaviour::Internal_CancelInvokeAll", &MonoBehaviour_Internal_CancelInvokeAll);
    RegisterBinding("QuarnEngine.MonoBehaviour::IsInvoking", &MonoBehaviour_IsInvoking);
    RegisterBinding("QuarnEngine.MonoBehaviour::Internal_IsInvokingAll", &MonoBehaviour_Internal_IsInvokingAll);
    RegisterBinding("QuarnEngine.MonoBehaviour::StartCoroutine_Auto", &MonoBehaviour_StartCoroutine_Auto);
    RegisterBinding("QuarnEngine.MonoBehaviour::StartCoroutine", &MonoBehaviour_StartCoroutine);
    RegisterBinding("QuarnEngine.MonoBehaviour::StopCoroutine", &MonoBehaviour_StopCoroutine);
    RegisterBinding("QuarnEngine.MonoBehaviour::StopCoroutineViaEnumerator_Auto",
                    &MonoBehaviour_StopCoroutineViaEnumerator_Auto);
    RegisterBinding("QuarnEngine.MonoBehaviour::StopCoroutine_Auto", &MonoBehaviour_StopCoroutine_Auto);
    RegisterBinding("QuarnEngine.MonoBehaviour::StopAllCoroutines", &MonoBehaviour_StopAllCoroutines);
    RegisterBinding("QuarnEngine.MonoBehaviour::get_useGUILayout", &MonoBehaviour_get_useGUILayout);
    RegisterBinding("QuarnEngine.MonoBehaviour::set_useGUILayout", &MonoBehaviour_set_useGUILayout);

    RegisterBinding("QuarnEngine.Coroutine::ReleaseCoroutine", &Coroutine_ReleaseCoroutine);
}
