// The events of one to four arguments: each invocation stores its arguments, boxed, into the event's one
// argument array; added callbacks and stored listeners of the event's own arguments take them.
#include <cstdint>
#include <tuple>
#include <utility>

#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Delegate.h"
#include "Platform/Tollan/Object.h"
#include "ScriptingAPI/Events/CallArguments.h"
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
namespace
{
// Builds typed events on the untyped PersistentEventBase. AddListener wraps a callback in the
// listener call of the same arity, and InvokeEvent boxes its arguments into the array made by
// Construct and passes it to InvokeCalls. For stored listeners, FindMethodForEvent resolves a name
// against the event's parameter types and GetCallForMethod wraps a target and method. The event's
// argument count, the array's length and the listener call's arity must stay equal, because
// CallArguments raises on any other length.
tollan::ArrayRef<tollan::Object*> NewInvokeArray(int32_t count)
{
    return tollan::ArrayRef<tollan::Object*>::New(count);
}

template <class... T>
void StoreArguments(tollan::ArrayRef<tollan::Object*> array, const T&... values)
{
    // Writes go through the raw data pointer with no bounds check, so the array needs at least as
    // many slots as there are values. The events below meet this by sizing the array to their own
    // argument count.
    tollan::Object** items = static_cast<tollan::Object**>(tollan::GetArrayData(array.Get()));
    // The comma fold runs left to right, so the index follows the parameter order: values (a, b)
    // put a in slot 0 and b in slot 1.
    size_t i = 0;
    ((items[i++] = BoxArgument<T>(values)), ...);
}

template <class Call, class Action>
ListenerCallBase* CallOfCallback(tollan::Ref<Action> action)
{
    auto* call = static_cast<Call*>(tollan::NewObject(Call::ManagedClass()));
    // This step gives the new object its callback. A null action is accepted and yields a call
    // that runs nothing.
    call->ConstructFromAction(action);
    return call;
}

template <class Call>
ListenerCallBase* CallOfMethod(tollan::Object* target, void* method)
{
    auto* call = static_cast<Call*>(tollan::NewObject(Call::ManagedClass()));
    // A null target or method, or a signature that does not fit, raises here, so the caller does
    // not receive a call without its callback.
    call->ConstructFromMethod(target, method);
    return call;
}

template <class Action>
void RemoveCallbackOf(PersistentEventBase* event, tollan::Ref<Action> action)
{
    // Removal goes by target and method, the pair that Find compares, and not by the delegate
    // object. A second delegate made over the same pair therefore serves as well, and a null
    // callback does nothing.
    if (action)
        event->RemoveCalls(action->target, const_cast<tollan::Method*>(action->method));
}
} // namespace

// QuarnEngine.PersistentEvent`1
template <class T0>
void PersistentEvent1<T0>::Construct()
{
    PersistentEventBase::Construct();
    // The array is made once and reused by each InvokeEvent, so construction has to precede the
    // first invocation.
    m_InvokeArray = NewInvokeArray(1);
}
template <class T0>
void PersistentEvent1<T0>::AddListener(tollan::Ref<EventAction1<T0>> call)
{
    this->AddCall(CallOfCallback<ListenerCall1<T0>>(call));
}
template <class T0>
void PersistentEvent1<T0>::RemoveCallback(tollan::Ref<EventAction1<T0>> call)
{
    RemoveCallbackOf(this, call);
}
template <class T0>
void PersistentEvent1<T0>::InvokeEvent(T0 arg0)
{
    // The slots keep these arguments after the call until the next invocation replaces them.
    // CallWith copies the values out before its callback runs.
    StoreArguments(m_InvokeArray, arg0);
    this->InvokeCalls(m_InvokeArray);
}
template <class T0>
void* PersistentEvent1<T0>::FindMethodForEvent(tollan::String* name, tollan::Object* targetObj)
{
    // For a float event, a method taking System.Object could accept the boxed value, yet
    // FindValidMethod passes it over: one type is primitive and the other is not. It then looks on
    // in the base class and returns null if nothing there fits.
    return FindValidMethod(targetObj, name, tollan::ArrayRef<tollan::Object *>(TypeArray({ArgumentClass<T0>()})));
}
template <class T0>
tollan::Ref<ListenerCallBase> PersistentEvent1<T0>::GetCallForMethod(tollan::Object* target, void* method)
{
    // Each request makes a new call object, which is returned without being added to the event.
    return CallOfMethod<ListenerCall1<T0>>(target, method);
}

// QuarnEngine.PersistentEvent`2
template <class T0, class T1>
void PersistentEvent2<T0, T1>::Construct()
{
    PersistentEventBase::Construct();
    // ListenerCall2 accepts an array of exactly two elements, hence the 2.
    m_InvokeArray = NewInvokeArray(2);
}
template <class T0, class T1>
void PersistentEvent2<T0, T1>::AddListener(tollan::Ref<EventAction2<T0, T1>> call)
{
    this->AddCall(CallOfCallback<ListenerCall2<T0, T1>>(call));
}
template <class T0, class T1>
void PersistentEvent2<T0, T1>::RemoveCallback(tollan::Ref<EventAction2<T0, T1>> call)
{
    RemoveCallbackOf(this, call);
}
template <class T0, class T1>
void PersistentEvent2<T0, T1>::InvokeEvent(T0 arg0, T1 arg1)
{
    StoreArguments(m_InvokeArray, arg0, arg1);
    this->InvokeCalls(m_InvokeArray);
}
template <class T0, class T1>
void* PersistentEvent2<T0, T1>::FindMethodForEvent(tollan::String* name, tollan::Object* targetObj)
{
    // Both types are plain objects in the constructed form, so only a method declared with two
    // System.Object parameters is found; one taking a string first is rejected.
    return FindValidMethod(targetObj, name, tollan::ArrayRef<tollan::Object *>(TypeArray({ArgumentClass<T0>(), ArgumentClass<T1>()})));
}
template <class T0, class T1>
tollan::Ref<ListenerCallBase> PersistentEvent2<T0, T1>::GetCallForMethod(tollan::Object* target, void* method)
{
    return CallOfMethod<ListenerCall2<T0, T1>>(target, method);
}

// QuarnEngine.PersistentEvent`3
template <class T0, class T1, class T2>
void PersistentEvent3<T0, T1, T2>::Construct()
{
    PersistentEventBase::Construct();
    m_InvokeArray = NewInvokeArray(3);
}
template <class T0, class T1, class T2>
void PersistentEvent3<T0, T1, T2>::AddListener(tollan::Ref<EventAction3<T0, T1, T2>> call)
{
    // The listener call carries the event's type arguments in the same order, so slot 0 is checked
    // against T0, slot 1 against T1 and slot 2 against T2.
    this->AddCall(CallOfCallback<ListenerCall3<T0, T1, T2>>(call));
}
template <class T0, class T1, class T2>
void PersistentEvent3<T0, T1, T2>::RemoveCallback(tollan::Ref<EventAction3<T0, T1, T2>> call)
{
    RemoveCallbackOf(this, call);
}
template <class T0, class T1, class T2>
void PersistentEvent3<T0, T1, T2>::InvokeEvent(T0 arg0, T1 arg1, T2 arg2)
{
    // All three slots are rewritten before the calls run, so no value of an earlier invocation is
    // left among them.
    StoreArguments(m_InvokeArray, arg0, arg1, arg2);
    this->InvokeCalls(m_InvokeArray);
}
template <class T0, class T1, class T2>
void* PersistentEvent3<T0, T1, T2>::FindMethodForEvent(tollan::String* name, tollan::Object* targetObj)
{
    return FindValidMethod(targetObj, name, tollan::ArrayRef<tollan::Object *>(TypeArray({ArgumentClass<T0>(), ArgumentClass<T1>(), ArgumentClass<T2>()})));
}
template <class T0, class T1, class T2>
tollan::Ref<ListenerCallBase> PersistentEvent3<T0, T1, T2>::GetCallForMethod(tollan::Object* target, void* method)
{
    return CallOfMethod<ListenerCall3<T0, T1, T2>>(target, method);
}

// QuarnEngine.PersistentEvent`4
template <class T0, class T1, class T2, class T3>
void PersistentEvent4<T0, T1, T2, T3>::Construct()
{
    PersistentEventBase::Construct();
    m_InvokeArray = NewInvokeArray(4);
}
template <class T0, class T1, class T2, class T3>
void PersistentEvent4<T0, T1, T2, T3>::AddListener(tollan::Ref<EventAction4<T0, T1, T2, T3>> call)
{
    this->AddCall(CallOfCallback<ListenerCall4<T0, T1, T2, T3>>(call));
}
template <class T0, class T1, class T2, class T3>
void PersistentEvent4<T0, T1, T2, T3>::RemoveCallback(tollan::Ref<EventAction4<T0, T1, T2, T3>> call)
{
    // The callback type fixes the four arguments at compile time; at run time only its target and
    // method matter.
    RemoveCallbackOf(this, call);
}
template <class T0, class T1, class T2, class T3>
void PersistentEvent4<T0, T1, T2, T3>::InvokeEvent(T0 arg0, T1 arg1, T2 arg2, T3 arg3)
{
    StoreArguments(m_InvokeArray, arg0, arg1, arg2, arg3);
    this->InvokeCalls(m_InvokeArray);
}
template <class T0, class T1, class T2, class T3>
void* PersistentEvent4<T0, T1, T2, T3>::FindMethodForEvent(tollan::String* name, tollan::Object* targetObj)
{
    // Four types make the wanted parameter count 4, so a method of the same name with three
    // parameters is skipped before its types are compared.
    return FindValidMethod(targetObj, name,
                           tollan::ArrayRef<tollan::Object *>(TypeArray({ArgumentClass<T0>(), ArgumentClass<T1>(), ArgumentClass<T2>(), ArgumentClass<T3>()})));
}
template <class T0, class T1, class T2, class T3>
tollan::Ref<ListenerCallBase> PersistentEvent4<T0, T1, T2, T3>::GetCallForMethod(tollan::Object* target, void* method)
{
    return CallOfMethod<ListenerCall4<T0, T1, T2, T3>>(target, method);
}

// The constructed events the image declares.
template struct PersistentEvent1<bool>;
// A type added here also needs its ListenerCall1 form among the explicit instantiations of the
// listener calls, because AddListener and GetCallForMethod both create one.
template struct PersistentEvent1<int32_t>;
template struct PersistentEvent1<float>;
template struct PersistentEvent1<Color>;
template struct PersistentEvent1<Vector2>;
template struct PersistentEvent1<tollan::Object*>;
template struct PersistentEvent1<tollan::String*>;
template struct PersistentEvent1<Object*>;
template struct PersistentEvent1<SystemEventData*>;
template struct PersistentEvent2<tollan::Object*, tollan::Object*>;
template struct PersistentEvent3<tollan::Object*, tollan::Object*, tollan::Object*>;
template struct PersistentEvent4<tollan::Object*, tollan::Object*, tollan::Object*, tollan::Object*>;
} // namespace QuarnEngine
