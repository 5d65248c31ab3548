#include "Platform/Tollan/Delegate.h"

#include <mutex>
#include <string>
#include <vector>

#include "Platform/Tollan/CallStack.h"
#include "Platform/Tollan/ClassBuilder.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/Internal/Exceptions.h"
#include "Platform/Tollan/Internal/Metadata.h"
#include "Platform/Tollan/Invoke.h"
#include "Platform/Tollan/Log.h"
#include "Platform/Tollan/StrongHandle.h"

namespace tollan
{
namespace
{
bool IsDelegateClass(const Class* klass)
{
    const CoreClasses& core = GetCoreClasses();
    return klass != nullptr && klass != core.multicastDelegate && ClassHasParent(klass, core.multicastDelegate);
}

/// The one delegate a combined delegate's list entry is, or the delegate itself.
Delegate* Element(Delegate* delegate, int32_t index)
{
    if (delegate->invocationList == nullptr)
        return delegate;
    return static_cast<Delegate**>(GetArrayData(delegate->invocationList))[index];
}

/// The runtime's call behind a delegate class's Invoke.
Object* InvokeDelegateMethod(const void*, const Method*, Object* target, void* const* arguments)
{
    Delegate* delegate = static_cast<Delegate*>(target);
    const int32_t count = GetDelegateInvocationCount(delegate);
    Object* result = nullptr;
    for (int32_t i = 0; i < count; ++i)
    {
        Delegate* single = Element(delegate, i);
        // Raises on: the Invoke that called this delegate keeps the exception by its own policy.
        result = Invoke(single->method, single->target, arguments, nullptr);
    }
    return result;
}

/// The single delegates of an invocation list. The C++ heap is not scanned, so each part is held by a handle
/// while new arrays and delegates are allocated around it.
using Parts = std::vector<StrongHandle>;

Delegate* Part(const Parts& parts, size_t index)
{
    return parts[index].As<Delegate>();
}

Delegate* MakeCombined(Class* klass, const Parts& parts)
{
    if (parts.empty())
        return nullptr;
    if (parts.size() == 1)
        return Part(parts, 0);
    Array* list = NewArray(GetCoreClasses().delegate, static_cast<int64_t>(parts.size()));
    StrongHandle listHold(list);
    Delegate* combined = static_cast<Delegate*>(NewObject(klass));
    if (list == nullptr || combined == nullptr)
        return nullptr;
    for (size_t i = 0; i < parts.size(); ++i)
        static_cast<Delegate**>(GetArrayData(list))[i] = Part(parts, i);
    combined->target = Part(parts, parts.size() - 1)->target;
    combined->method = Part(parts, parts.size() - 1)->method;
    combined->invocationList = list;
    return combined;
}

void Flatten(Delegate* delegate, Parts& parts)
{
    if (delegate == nullptr)
        return;
    for (int32_t i = 0; i < GetDelegateInvocationCount(delegate); ++i)
        parts.emplace_back(Element(delegate, i));
}

bool SameCall(const Delegate* a, const Delegate* b)
{
    return a->target == b->target && a->method == b->method;
}
} // namespace

Method* DefineDelegateInvoke(Class* delegateClass, std::initializer_list<const Type*> params, const Type* result)
{
    if (!IsDelegateClass(delegateClass) || IsSealed(delegateClass))
    {
        LogError("%s: only an open class derived from System.MulticastDelegate takes a delegate signature",
                 GetClassName(delegateClass));
        return nullptr;
    }
    auto method = std::make_unique<Method>();
    method->name = "Invoke";
    method->klass = delegateClass;
    method->flags = kMethodPublic | kMethodVirtual | kMethodNewSlot;
    method->params.assign(params.begin(), params.end());
    method->returnType = result != nullptr ? result : &GetCoreClasses().voidClass->type;
    method->invoker = &InvokeDelegateMethod;
    Method* made = method.get();
    delegateClass->methods.push_back(made);
    delegateClass->ownedMethods.push_back(std::move(method));
    return made;
}

Method* GetDelegateInvokeMethod(const Class* delegateClass)
{
    for (const Class* c = delegateClass; IsDelegateClass(c); c = c->parent)
        for (Method* method : c->methods)
            if (method->name == "Invoke" && method->invoker == &InvokeDelegateMethod)
                return method;
    return nullptr;
}

Delegate* NewDelegate(Class* delegateClass, Object* target, const Method* method, Object** exception)
{
    if (exception != nullptr)
        *exception = nullptr;
    const CoreClasses& core = GetCoreClasses();
    const Method* invoke = GetDelegateInvokeMethod(delegateClass);
    if (invoke == nullptr || method == nullptr)
        return static_cast<Delegate*>(
            FailInto(exception, NewCoreException(core.argumentException, "A delegate needs a delegate class and a method.")));
    if (method->params != invoke->params || method->returnType != invoke->returnType)
        return static_cast<Delegate*>(FailInto(
            exception, NewCoreException(core.argumentException, "%s does not match the signature of %s.",
                                        FormatMethod(method).c_str(), FormatMethod(invoke).c_str())));
    const bool isStatic = (method->flags & kMethodStatic) != 0;
    if (!isStatic)
    {
        if (!IsInstanceOf(target, method->klass))
            return static_cast<Delegate*>(FailInto(
                exception, NewCoreException(core.argumentException, "%s needs a target of its class.",
                                            FormatMethod(method).c_str())));
        method = GetVirtualMethod(target, method);
    }
    Delegate* delegate = static_cast<Delegate*>(NewObject(delegateClass, exception));
    if (delegate == nullptr)
        return exception == nullptr ? static_cast<Delegate*>(FailInto(exception, NewCoreException(
                                          core.outOfMemoryException, "Insufficient memory for a delegate.")))
                                    : nullptr;
    delegate->target = isStatic ? nullptr : target;
    delegate->method = method;
    return delegate;
}

Delegate* CombineDelegates(Delegate* a, Delegate* b, Object** exception)
{
    if (exception != nullptr)
        *exception = nullptr;
    if (a == nullptr)
        return b;
    if (b == nullptr)
        return a;
    if (a->klass != b->klass)
        return static_cast<Delegate*>(
            FailInto(exception, NewCoreException(GetCoreClasses().argumentException, "Delegates must be of the same type.")));
    Parts parts;
    Flatten(a, parts);
    Flatten(b, parts);
    return MakeCombined(a->klass, parts);
}

Delegate* RemoveDelegate(Delegate* source, Delegate* value)
{
    if (source == nullptr || value == nullptr || source->klass != value->klass)
        return source;
    Parts parts, removed;
    Flatten(source, parts);
    Flatten(value, removed);
    for (size_t start = parts.size(); start >= removed.size() && start > 0; --start)
    {
        const size_t first = start - removed.size();
        bool match = true;
        for (size_t i = 0; i < removed.size() && match; ++i)
            match = SameCall(Part(parts, first + i), Part(removed, i));
        if (match)
        {
            parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(first),
                        parts.begin() + static_cast<std::ptrdiff_t>(start));
            return MakeCombined(source->klass, parts);
        }
    }
    return source;
}

int32_t GetDelegateInvocationCount(const Delegate* delegate)
{
    if (delegate == nullptr)
        return 0;
    return delegate->invocationList != nullptr ? static_cast<int32_t>(GetArrayLength(delegate->invocationList)) : 1;
}

Object* InvokeDelegate(Delegate* delegate, void* const* arguments, Object** exception)
{
    const Method* invoke = delegate != nullptr ? GetDelegateInvokeMethod(delegate->klass) : nullptr;
    if (delegate == nullptr || invoke == nullptr)
    {
        if (exception != nullptr)
            *exception = nullptr;
        return FailInto(exception, NewCoreException(GetCoreClasses().nullReferenceException,
                                                "%s", kNullReferenceMessage));
    }
    return Invoke(invoke, delegate, arguments, exception);
}

Class* InstantiateDelegate(Class* definition, std::initializer_list<Class*> typeArguments)
{
    static std::mutex* mutex = new std::mutex;
    static auto* made = new std::vector<Class*>;
    const CoreClasses& core = GetCoreClasses();
    const bool isFunc = definition != nullptr && definition->name.rfind("Func`", 0) == 0;
    if (definition == nullptr || !definition->genericDefinition || !IsDelegateClass(definition) ||
        definition->image != core.object->image || typeArguments.size() == 0)
        return nullptr;
    for (Class* argument : typeArguments)
        if (argument == nullptr || argument == core.voidClass)
            return nullptr;
    const std::vector<Class*> arguments(typeArguments);
    std::lock_guard<std::mutex> lock(*mutex);
    for (Class* klass : *made)
        if (klass->genericDefinitionClass == definition && klass->genericArguments == arguments)
            return klass;
    Class* klass = ClassBuilder::Instantiate(definition, typeArguments);
    if (klass == nullptr)
        return nullptr;
    std::vector<const Type*> params;
    for (size_t i = 0; i + (isFunc ? 1 : 0) < arguments.size(); ++i)
        params.push_back(&arguments[i]->type);
    auto method = std::make_unique<Method>();
    method->name = "Invoke";
    method->klass = klass;
    method->flags = kMethodPublic | kMethodVirtual | kMethodNewSlot;
    method->params = params;
    method->returnType = isFunc ? &arguments.back()->type : &core.voidClass->type;
    method->invoker = &InvokeDelegateMethod;
    klass->methods.push_back(method.get());
    klass->ownedMethods.push_back(std::move(method));
    SealClass(klass);
    made->push_back(klass);
    return klass;
}
} // namespace tollan
