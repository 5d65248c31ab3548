// The listener calls over callbacks of one to four arguments and the call with a stored argument: each
// argument's count and type checked before the callback runs, and the callback of a gone engine object
// skipped.
#include <cstdint>
#include <string>
#include <tuple>
#include <utility>

#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Delegate.h"
#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/Object.h"
#include "Platform/Tollan/Type.h"
#include "ScriptingAPI/Core/RuntimeRaise.h"
#include "ScriptingAPI/Events/CallArguments.h"
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
namespace
{
// Runs callbacks of one to four typed arguments from an untyped object array. A listener call gets
// its callback either built from a target and method or handed over ready-made. Invoke then goes
// through CallWith, which verifies the array, checks and converts the arguments and asks
// AllowInvoke before calling, while Find compares the callback's target and method.
// FixedArgumentCall takes the same one-argument path but supplies an array of its own. The raise
// and array helpers also serve the templates in CallArguments.h and the typed events.
std::string FullClassName(const tollan::Class* klass)
{
    char* text = tollan::GetTypeName(tollan::GetClassType(klass));
    // The text is copied into the string before FreeText releases it; a null name shows up as the
    // word null in the message.
    std::string name = text != nullptr ? text : "null";
    tollan::FreeText(text);
    return name;
}

[[noreturn]] void RaiseArgument(const std::string& message)
{
    tollan::RaiseException(tollan::CreateCoreException("ArgumentException", message.c_str()));
}

/// The callback of (target, method) for a callback class; a method whose signature is not the callback's
/// raises the runtime's System.ArgumentException.
template <class Action>
Action* NewCallback(tollan::Object* target, void* method)
{
    tollan::Object* raised = nullptr;
    auto* action = static_cast<Action*>(
        tollan::NewDelegate(Action::ManagedClass(), target, static_cast<const tollan::Method*>(method), &raised));
    // NewDelegate reports failure through the out parameter, so this test has to come before the
    // callback is used.
    if (raised != nullptr)
        tollan::RaiseException(raised);
    return action;
}

/// Checks every argument's type first, converts them all in order, then calls when the callback may run.
template <class Action, class... T, size_t... I>
void CallWith(Action* action, tollan::Array* arguments, std::index_sequence<I...>)
{
    // The count is settled first because the expansions below index the array without a check of
    // their own. For two arguments, a length of 1 or 3 raises here, and a length of 2 gives
    // items[0] and items[1].
    tollan::Object** items = CallArguments(arguments, sizeof...(T));
    (CheckArgumentType<T>(items[I]), ...);
    // Brace initialisation fixes a left-to-right order, so of several failing conversions the
    // first one raises. A null passes the type check above; here it stays null for a reference
    // type but raises System.NullReferenceException for a value type.
    std::tuple<T...> values{ConvertArgument<T>(items[I])...};
    // This test comes last, so wrong arguments raise even when the callback is null or its engine
    // object is gone.
    if (ListenerCallBase::AllowInvoke(action))
        action->Call(std::get<I>(values)...);
}

// A call without a callback matches nothing. The target is compared by identity, so the same
// method bound to another object is no match.
template <class Action>
bool FindsCallback(const Action* action, tollan::Object* target, void* method)
{
    return action != nullptr && action->target == target && action->method == method;
}
} // namespace

void RaiseWrongArgumentCount()
{
    RaiseArgument("Passed argument count does not match the count of the call's type arguments.");
}

void RaiseWrongArgumentType(const tollan::Class* actual, const tollan::Class* expected)
{
    // A boxed int passed to a float call ends here: the classes must fit, and no numeric
    // conversion is tried.
    RaiseArgument("Passed argument is of type " + FullClassName(actual) + ", the call takes " + FullClassName(expected) + ".");
}

void RaiseArgumentCast(const tollan::Class* actual, const tollan::Class* expected)
{
    RaiseInvalidCast(FullClassName(actual).c_str(), FullClassName(expected).c_str());
}

void RaiseNullArgument()
{
    RaiseRuntimeNullReference();
}

tollan::Array* TypeArray(std::initializer_list<tollan::Class*> classes)
{
    tollan::Array* types = tollan::NewArray(tollan::GetCoreClasses().type, static_cast<int64_t>(classes.size()));
    int64_t i = 0;
    // Slot i receives the type of the i-th class, so the order in the caller's braces is the
    // parameter order that FindValidMethod compares.
    for (tollan::Class* klass : classes)
        static_cast<tollan::Object**>(tollan::GetArrayData(types))[i++] = tollan::GetTypeObject(tollan::GetClassType(klass));
    return types;
}

tollan::Object** CallArguments(tollan::Array* arguments, int64_t count)
{
    if (arguments == nullptr || tollan::GetArrayLength(arguments) != count)
        RaiseWrongArgumentCount();
    // An int[] of the right length is refused here, because its elements are raw values and the
    // cast below would treat them as object pointers. The class can be read only after the null
    // test above.
    if (tollan::IsClassValueType(tollan::GetClassElementClass(tollan::GetObjectClass(arguments))))
        RaiseArgument("The arguments of a call are an array of objects.");
    return static_cast<tollan::Object**>(tollan::GetArrayData(arguments));
}

// QuarnEngine.ListenerCall`1 … `4
template <class T1>
void ListenerCall1<T1>::ConstructFromMethod(tollan::Object* target, void* method)
{
    // A null target or method raises System.ArgumentNullException before a delegate is attempted.
    // A callback without a target can therefore come in only through ConstructFromAction.
    this->ConstructChecked(target, method);
    Delegate = NewCallback<EventAction1<T1>>(target, method);
}
template <class T1>
void ListenerCall1<T1>::ConstructFromAction(tollan::Ref<EventAction1<T1>> action)
{
    // No null test is made here. With a null callback, Invoke still checks its arguments but calls
    // nothing, and Find returns false.
    Delegate = action;
}
template <class T1>
void ListenerCall1<T1>::Invoke(tollan::ArrayRef<tollan::Object*> args)
{
    // The argument types are spelled out while the indices are deduced from the sequence, which is
    // just 0 here, so items[0] is the one slot read.
    CallWith<EventAction1<T1>, T1>(Delegate.Get(), args.Get(), std::index_sequence_for<T1>{});
}
template <class T1>
bool ListenerCall1<T1>::Find(tollan::Object* targetObj, void* method)
{
    return FindsCallback(Delegate.Get(), targetObj, method);
}

template <class T1, class T2>
void ListenerCall2<T1, T2>::ConstructFromMethod(tollan::Object* target, void* method)
{
    this->ConstructChecked(target, method);
    // The callback class fixes the expected signature: a method that does not fit two parameters
    // of these types makes NewCallback raise, and Delegate is not assigned.
    Delegate = NewCallback<EventAction2<T1, T2>>(target, method);
}
template <class T1, class T2>
void ListenerCall2<T1, T2>::ConstructFromAction(tollan::Ref<EventAction2<T1, T2>> action)
{
    Delegate = action;
}
template <class T1, class T2>
void ListenerCall2<T1, T2>::Invoke(tollan::ArrayRef<tollan::Object*> args)
{
    // Indices 0 and 1 pair the slots with T1 and T2, the order in which the two-argument event
    // stores its values.
    CallWith<EventAction2<T1, T2>, T1, T2>(Delegate.Get(), args.Get(), std::index_sequence_for<T1, T2>{});
}
template <class T1, class T2>
bool ListenerCall2<T1, T2>::Find(tollan::Object* targetObj, void* method)
{
    return FindsCallback(Delegate.Get(), targetObj, method);
}

template <class T1, class T2, class T3>
void ListenerCall3<T1, T2, T3>::ConstructFromMethod(tollan::Object* target, void* method)
{
    this->ConstructChecked(target, method);
    Delegate = NewCallback<EventAction3<T1, T2, T3>>(target, method);
}
template <class T1, class T2, class T3>
void ListenerCall3<T1, T2, T3>::ConstructFromAction(tollan::Ref<EventAction3<T1, T2, T3>> action)
{
    Delegate = action;
}
template <class T1, class T2, class T3>
void ListenerCall3<T1, T2, T3>::Invoke(tollan::ArrayRef<tollan::Object*> args)
{
    // All three types are checked before the first conversion, so a mismatch in the last argument
    // is reported ahead of a conversion failure in the first.
    CallWith<EventAction3<T1, T2, T3>, T1, T2, T3>(Delegate.Get(), args.Get(), std::index_sequence_for<T1, T2, T3>{});
}
template <class T1, class T2, class T3>
bool ListenerCall3<T1, T2, T3>::Find(tollan::Object* targetObj, void* method)
{
    return FindsCallback(Delegate.Get(), targetObj, method);
}

template <class T1, class T2, class T3, class T4>
void ListenerCall4<T1, T2, T3, T4>::ConstructFromMethod(tollan::Object* target, void* method)
{
    this->ConstructChecked(target, method);
    Delegate = NewCallback<EventAction4<T1, T2, T3, T4>>(target, method);
}
template <class T1, class T2, class T3, class T4>
void ListenerCall4<T1, T2, T3, T4>::ConstructFromAction(tollan::Ref<EventAction4<T1, T2, T3, T4>> action)
{
    Delegate = action;
}
template <class T1, class T2, class T3, class T4>
void ListenerCall4<T1, T2, T3, T4>::Invoke(tollan::ArrayRef<tollan::Object*> args)
{
    CallWith<EventAction4<T1, T2, T3, T4>, T1, T2, T3, T4>(Delegate.Get(), args.Get(), std::index_sequence_for<T1, T2, T3, T4>{});
}
template <class T1, class T2, class T3, class T4>
bool ListenerCall4<T1, T2, T3, T4>::Find(tollan::Object* targetObj, void* method)
{
    return FindsCallback(Delegate.Get(), targetObj, method);
}

// QuarnEngine.FixedArgumentCall`1: the argument is boxed once, at construction.
template <class T>
void FixedArgumentCall<T>::ConstructWithArgument(tollan::Ref<::QuarnEngine::Object> target, void* method, T argument)
{
    // Going first, this rejects a null target, a null method or an unsuitable signature before the
    // argument array is allocated.
    this->ConstructFromMethod(target.Get(), method);
    constexpr int32_t kOneArgument = 1;
    // The length must stay 1, since the inherited Invoke raises for an array of another length.
    m_Arguments = tollan::ArrayRef<tollan::Object*>::New(kOneArgument);
    m_Arguments[0] = BoxArgument<T>(argument);
}
template <class T>
void FixedArgumentCall<T>::Invoke(tollan::ArrayRef<tollan::Object*>)
{
    // The caller's array is ignored: an event raised with other arguments still delivers the
    // stored one. The stored array passes through the same checks and conversion on each
    // invocation.
    ListenerCall1<T>::Invoke(m_Arguments);
}

// The constructed forms the image declares.
template struct ListenerCall1<bool>;
// The member bodies are defined in this source file rather than in a header, so a new argument
// type needs its own line here for other sources to link against it.
template struct ListenerCall1<int32_t>;
template struct ListenerCall1<float>;
template struct ListenerCall1<Color>;
template struct ListenerCall1<Vector2>;
template struct ListenerCall1<tollan::Object*>;
template struct ListenerCall1<tollan::String*>;
template struct ListenerCall1<Object*>;
template struct ListenerCall1<GameObject*>;
template struct ListenerCall1<Component*>;
template struct ListenerCall1<Transform*>;
template struct ListenerCall1<Behaviour*>;
template struct ListenerCall1<MonoBehaviour*>;
template struct ListenerCall1<SystemEventData*>;
// Each type in this group also appears in the ListenerCall1 list above, whose Invoke does the
// actual work for it.
template struct FixedArgumentCall<bool>;
template struct FixedArgumentCall<int32_t>;
template struct FixedArgumentCall<float>;
template struct FixedArgumentCall<tollan::String*>;
template struct FixedArgumentCall<Object*>;
template struct FixedArgumentCall<GameObject*>;
template struct FixedArgumentCall<Component*>;
template struct FixedArgumentCall<Transform*>;
template struct FixedArgumentCall<Behaviour*>;
template struct FixedArgumentCall<MonoBehaviour*>;
// The forms with two to four arguments take plain objects only. Any reference passes that type
// test, so the array's length and element kind are the checks that can still fail.
template struct ListenerCall2<tollan::Object*, tollan::Object*>;
template struct ListenerCall3<tollan::Object*, tollan::Object*, tollan::Object*>;
template struct ListenerCall4<tollan::Object*, tollan::Object*, tollan::Object*, tollan::Object*>;
} // namespace QuarnEngine
