// Stored listeners turned into calls: the method each mode looks up, the stored object type resolved by
// name, and the call of each mode, with its stored argument; a listener that cannot be called gives none.
#include <cstdint>
#include <string>
#include <string_view>

#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Image.h"
#include "Platform/Tollan/Invoke.h"
#include "Platform/Tollan/Log.h"
#include "Platform/Tollan/Method.h"
#include "Platform/Tollan/Object.h"
#include "Platform/Tollan/String.h"
#include "Platform/Tollan/Type.h"
#include "ScriptingAPI/Events/CallArguments.h"
#include "ScriptingAPI/Events/StoredTypeName.h"
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
namespace
{
/// A call with a stored argument of one class, as the image constructs it.
struct FixedCallForm
{
    // Both members are getters, not classes, so building the table looks up no managed class; each
    // lookup waits until FixedCallClass calls through the pointer.
    tollan::Class* (*argument)();
    tollan::Class* (*call)();
};

// Takes both getters from the same T, so an argument class cannot be paired with the call of
// another one.
template <class T>
constexpr FixedCallForm Form()
{
    return {&ArgumentClass<T>, &FixedArgumentCall<T>::ManagedClass};
}

// These are the argument classes GetObjectCall can serve. A stored type name that resolves to a
// class outside the table, such as a script class derived from MonoBehaviour, finds no entry and
// its listener is left out with a warning. The int, float, string and bool modes go through
// NewFixedCall and do not search here.
const FixedCallForm kFixedCallForms[] = {
    Form<bool>(),        Form<int32_t>(),    Form<float>(),      Form<tollan::String*>(), Form<Object*>(),
    Form<GameObject*>(), Form<Component*>(), Form<Transform*>(), Form<Behaviour*>(),      Form<MonoBehaviour*>(),
};

/// The constructed FixedArgumentCall of that argument class; null when the image has none.
tollan::Class* FixedCallClass(const tollan::Class* argument)
{
    // Classes are compared by identity with no walk up to a base class, so the order of the
    // entries does not matter.
    for (const FixedCallForm& form : kFixedCallForms)
        if (form.argument() == argument)
            return form.call();
    return nullptr;
}

// Returns a view into the caller's characters, so it must not outlive them. Only spaces are
// stripped, and a text of nothing but spaces becomes empty.
std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

/// The class "Namespace.Name" of the image of that assembly name; null when either is missing.
tollan::Class* FindNamedClass(std::string_view typeName, std::string_view assembly)
{
    const tollan::Image* image = tollan::FindImage((std::string(assembly) + ".dll").c_str());
    if (image == nullptr)
        return nullptr;
    // The last dot separates namespace from name: "System.Collections.ArrayList" gives
    // "System.Collections" and "ArrayList". A name without a dot is looked up in the empty
    // namespace.
    const size_t dot = typeName.rfind('.');
    const std::string nameSpace(dot == std::string_view::npos ? std::string_view() : typeName.substr(0, dot));
    const std::string name(dot == std::string_view::npos ? typeName : typeName.substr(dot + 1));
    return tollan::FindClass(image, nameSpace.c_str(), name.c_str());
}

/// The class a stored "Namespace.Name[, Assembly…]" names: without an assembly, first in the engine's
/// image, then in the core library's.
tollan::Class* FindStoredClass(std::string_view stored)
{
    // Without a comma this is npos, and substr(0, npos) then takes the whole text as the type
    // name.
    const size_t comma = stored.find(',');
    const std::string_view typeName = Trimmed(stored.substr(0, comma));
    // A named assembly is the only one searched: if the class is not there the result is null,
    // with no second try in the engine's or the core image.
    if (comma != std::string_view::npos)
    {
        std::string_view assembly = stored.substr(comma + 1);
        // Keeps only the text up to the next comma: "Game.Door, Game.Core, Version=1.0" gives the
        // type "Game.Door" and the assembly "Game.Core".
        assembly = Trimmed(assembly.substr(0, assembly.find(',')));
        return FindNamedClass(typeName, assembly);
    }
    if (tollan::Class* klass = FindNamedClass(typeName, "QuarnEngine"))
        return klass;
    return FindNamedClass(typeName, tollan::GetImageName(tollan::GetCoreImage()));
}

/// The argument class of an object-argument listener: QuarnEngine.Object unless the stored type name
/// names a class.
tollan::Class* StoredArgumentClass(ListenerArguments* arguments)
{
    // Missing arguments, a null name and an empty name are treated alike and mean
    // QuarnEngine.Object.
    tollan::String* stored = arguments != nullptr ? arguments->m_ObjectTypeName : nullptr;
    if (stored == nullptr || tollan::GetStringLength(stored) == 0)
        return Object::ManagedClass();
    if (tollan::Class* klass = FindStoredClass(tollan::StringToUTF8(stored)))
        return klass;
    // A name that resolves to nothing also falls back to Object, so the method search goes on with
    // an Object parameter instead of failing here.
    return Object::ManagedClass();
}

// Turns the type object made by FindListenerMethod back into its class, with Object standing in
// when it yields none.
tollan::Class* ObjectArgumentClass(const tollan::Object* argumentType)
{
    tollan::Class* argument = tollan::GetClassFromTypeObject(argumentType);
    return argument != nullptr ? argument : Object::ManagedClass();
}

// Here T fixes the call class at compile time, so its constructor is called directly.
// GetObjectCall learns the class only at run time and has to go through the managed constructor.
template <class T>
ListenerCallBase* NewFixedCall(Object* target, void* method, T argument)
{
    auto* call = static_cast<FixedArgumentCall<T>*>(tollan::NewObject(FixedArgumentCall<T>::ManagedClass()));
    call->ConstructWithArgument(target, method, argument);
    return call;
}
} // namespace

// QuarnEngine.PersistentEventBase
void* PersistentEventBase::FindListenerMethod(tollan::Ref<SerializedListener> listener)
{
    if (listener == nullptr)
        return nullptr;
    // Only the object mode depends on the stored type name. The other modes pass Object as a
    // filler that FindModeMethod does not read.
    tollan::Class* argument = listener->m_ListenerMode == ListenerMode::ObjectValue
                                  ? StoredArgumentClass(listener->m_ArgumentValues.Get())
                                  : ::QuarnEngine::Object::ManagedClass();
    return FindModeMethod(listener->m_FunctionName, listener->m_TargetObject.Get(), listener->m_ListenerMode,
                          tollan::GetTypeObject(tollan::GetClassType(argument)));
}

// The mode decides the parameter list that the method named by the listener must have. The
// parameter called listener is the target object the method is searched on, not the
// SerializedListener. A null result makes GetRuntimeCall give no call.
void* PersistentEventBase::FindModeMethod(tollan::String* name, tollan::Object* listener, ListenerMode mode,
                                          tollan::Object* argumentType)
{
    const tollan::CoreClasses& core = tollan::GetCoreClasses();
    switch (mode)
    {
    case ListenerMode::FromEvent:
        // The event itself does this search, because its parameter types depend on the kind of
        // event.
        return VirtualFindMethodForEvent(name, listener);
    case ListenerMode::NoArguments:
        return FindValidMethod(listener, name, tollan::ArrayRef<tollan::Object *>(TypeArray({})));
    case ListenerMode::ObjectValue:
        return FindValidMethod(listener, name, tollan::ArrayRef<tollan::Object *>(TypeArray({ObjectArgumentClass(argumentType)})));
    case ListenerMode::IntValue:
        return FindValidMethod(listener, name, tollan::ArrayRef<tollan::Object *>(TypeArray({core.int32})));
    case ListenerMode::FloatValue:
        return FindValidMethod(listener, name, tollan::ArrayRef<tollan::Object *>(TypeArray({core.single})));
    case ListenerMode::StringValue:
        return FindValidMethod(listener, name, tollan::ArrayRef<tollan::Object *>(TypeArray({core.string})));
    case ListenerMode::BoolValue:
        return FindValidMethod(listener, name, tollan::ArrayRef<tollan::Object *>(TypeArray({core.boolean})));
    }
    // Reached when the stored mode matches no enumerator; the listener is then treated as one
    // whose method was not found.
    return nullptr;
}

// QuarnEngine.SerializedListener
tollan::Ref<ListenerCallBase> SerializedListener::GetRuntimeCall(tollan::Ref<PersistentEventBase> theEvent)
{
    // Checked before the method search, so a disabled listener costs no lookup.
    if (theEvent == nullptr || m_ListenerState == ListenerState::Disabled)
        return nullptr;
    // The search uses the same m_ListenerMode as the switch below, which keeps the method's
    // parameters in step with the arguments the chosen call passes.
    void* method = theEvent->FindListenerMethod(this);
    if (method == nullptr)
        return nullptr;
    // May be null. The value modes below then use 0, 0.0f, a null string or false, so the listener
    // is still called.
    ListenerArguments* arguments = m_ArgumentValues.Get();
    switch (m_ListenerMode)
    {
    case ListenerMode::FromEvent:
        // The event also builds the call, matching the parameter types it searched with.
        return theEvent->VirtualGetCallForMethod(m_TargetObject.Get(), method);
    case ListenerMode::NoArguments:
    {
        auto* call = static_cast<ListenerCall*>(tollan::NewObject(ListenerCall::ManagedClass()));
        call->ConstructFromMethod(m_TargetObject.Get(), method);
        return call;
    }
    case ListenerMode::ObjectValue:
        return GetObjectCall(m_TargetObject, method, arguments);
    case ListenerMode::IntValue:
        return NewFixedCall<int32_t>(m_TargetObject.Get(), method, arguments != nullptr ? arguments->m_IntValue : 0);
    case ListenerMode::FloatValue:
        return NewFixedCall<float>(m_TargetObject.Get(), method, arguments != nullptr ? arguments->m_FloatValue : 0.0f);
    case ListenerMode::StringValue:
        return NewFixedCall<tollan::String*>(m_TargetObject.Get(), method, arguments != nullptr ? arguments->m_StringValue : nullptr);
    case ListenerMode::BoolValue:
        return NewFixedCall<bool>(m_TargetObject.Get(), method, arguments != nullptr && arguments->get_boolValue());
    }
    return nullptr;
}

/// The stored object goes to the call only when it is of the argument type, live or destroyed; any other
/// object becomes null, so the call is always made with an argument the method takes.
tollan::Ref<ListenerCallBase> SerializedListener::GetObjectCall(tollan::Ref<::QuarnEngine::Object> target, void* method, tollan::Ref<ListenerArguments> arguments)
{
    // Resolved from the same stored name as in FindListenerMethod, so the call's argument class is
    // the parameter class the method was found with.
    tollan::Class* argument = StoredArgumentClass(arguments.Get());
    tollan::Class* callClass = FixedCallClass(argument);
    if (callClass == nullptr)
    {
        tollan::LogWarning("a stored listener's argument of type %s.%s has no call with a stored argument; it is left out",
                           tollan::GetClassNamespace(argument), tollan::GetClassName(argument));
        return nullptr;
    }
    ::QuarnEngine::Object* value = arguments != nullptr ? arguments->m_ObjectValue.Get() : nullptr;
    if (value != nullptr && !tollan::IsInstanceOf(value, argument))
        value = nullptr;
    // The constructor is picked by its parameter count; the three are the target, the method
    // pointer and the stored argument, in the order of the array below.
    tollan::Method* constructor = tollan::FindMethod(callClass, ".ctor", 3);
    tollan::Object* call = tollan::NewObject(callClass);
    // The invocation takes objects only, so the raw method pointer is boxed as an IntPtr; Box is
    // given the address of the local that holds it.
    tollan::Object* constructorArguments[] = {target.Get(), tollan::Box(tollan::GetCoreClasses().intPtr, &method), value};
    tollan::Object* raised = nullptr;
    // An exception from the constructor comes back in raised. It is raised again here so that
    // RuntimeCallOf can log it and skip this one listener.
    tollan::InvokeWithObjects(constructor, call, constructorArguments, 3, &raised);
    if (raised != nullptr)
        tollan::RaiseException(raised);
    // callClass is only known as a plain class, so the type is checked before the cast; a mismatch
    // gives no call.
    return tollan::IsInstanceOf(call, ListenerCallBase::ManagedClass()) ? static_cast<ListenerCallBase*>(call) : nullptr;
}
} // namespace QuarnEngine
