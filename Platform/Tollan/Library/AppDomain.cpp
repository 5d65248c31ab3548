#include "Platform/Tollan/Library/AppDomain.h"

#include <mutex>
#include <string>

#include "Platform/Tollan/ClassBuilder.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/GCHandle.h"
#include "Platform/Tollan/Internal/Exceptions.h"
#include "Platform/Tollan/Log.h"
#include "Platform/Tollan/MethodBuilder.h"
#include "Platform/Tollan/Type.h"

namespace tollan
{
namespace
{
/// Guards the domain's creation and its handler field.
std::mutex& DomainMutex()
{
    static std::mutex* mutex = new std::mutex;
    return *mutex;
}
uint32_t gDomainHandle = 0;

AppDomainObject* GetCurrentDomain()
{
    return AppDomainObject::GetCurrent();
}
} // namespace

Class* AppDomainObject::ManagedClass()
{
    return GetCoreClasses().appDomain;
}

Class* UnhandledExceptionEventArgsObject::ManagedClass()
{
    return GetCoreClasses().unhandledExceptionEventArgs;
}

AppDomainObject* AppDomainObject::GetCurrent()
{
    std::lock_guard<std::mutex> lock(DomainMutex());
    if (Object* domain = GetGCHandleTarget(gDomainHandle))
        return static_cast<AppDomainObject*>(domain);
    Object* domain = NewObject(ManagedClass());
    if (domain == nullptr)
        return nullptr;
    FreeGCHandle(gDomainHandle);
    gDomainHandle = NewGCHandle(domain);
    return static_cast<AppDomainObject*>(domain);
}

void AppDomainObject::AddUnhandledException(Delegate* handler)
{
    if (handler == nullptr)
        return;
    std::lock_guard<std::mutex> lock(DomainMutex());
    Object* error = nullptr;
    Delegate* combined = CombineDelegates(_unhandledException, handler, &error);
    if (error != nullptr)
        RaiseException(error);
    _unhandledException = combined;
}

void AppDomainObject::RemoveUnhandledException(Delegate* handler)
{
    if (handler == nullptr)
        return;
    std::lock_guard<std::mutex> lock(DomainMutex());
    _unhandledException = RemoveDelegate(_unhandledException, handler);
}

bool RaiseUnhandledExceptionEvent(Object* exception, bool terminating)
{
    Delegate* handlers = nullptr;
    AppDomainObject* domain = nullptr;
    {
        std::lock_guard<std::mutex> lock(DomainMutex());
        domain = static_cast<AppDomainObject*>(GetGCHandleTarget(gDomainHandle));
        handlers = domain != nullptr ? domain->_unhandledException : nullptr;
    }
    if (handlers == nullptr)
        return false;
    auto* arguments = static_cast<UnhandledExceptionEventArgsObject*>(
        NewObject(UnhandledExceptionEventArgsObject::ManagedClass()));
    if (arguments == nullptr)
        return false;
    arguments->_exception = exception;
    arguments->_isTerminating = terminating;
    void* values[] = {domain, arguments};
    Object* raised = nullptr;
    InvokeDelegate(handlers, values, &raised);
    if (raised != nullptr)
    {
        const std::string message = StringToUTF8(GetExceptionMessage(raised));
        LogError("an unhandled-exception handler raised %s.%s: %s", GetClassNamespace(GetObjectClass(raised)),
                 GetClassName(GetObjectClass(raised)), message.c_str());
    }
    return true;
}

void ClearUnhandledExceptionHandlers()
{
    std::lock_guard<std::mutex> lock(DomainMutex());
    if (auto* domain = static_cast<AppDomainObject*>(GetGCHandleTarget(gDomainHandle)))
        domain->_unhandledException = nullptr;
}

void RegisterAppDomainClasses(Image* coreImage, Class** eventArgs, Class** unhandledArgs, Class** handler,
                              Class** appDomain)
{
    const CoreClasses& core = GetCoreClasses();
    *eventArgs = ClassBuilder(coreImage, "System", "EventArgs").Flags(kClassPublic | kClassSerializable);
    *unhandledArgs = ClassBuilder(coreImage, "System", "UnhandledExceptionEventArgs")
                         .Parent(*eventArgs)
                         .Flags(kClassPublic | kClassSerializable)
                         .Layout<UnhandledExceptionEventArgsObject>()
                         .Field("_exception", &UnhandledExceptionEventArgsObject::_exception, core.object, kFieldPrivate)
                         .Field("_isTerminating", &UnhandledExceptionEventArgsObject::_isTerminating, kFieldPrivate);
    *handler = ClassBuilder(coreImage, "System", "UnhandledExceptionEventHandler")
                   .Parent(core.multicastDelegate)
                   .Flags(kClassPublic | kClassSerializable | kClassSealed);
    DefineDelegateInvoke(*handler, {GetClassType(core.object), GetClassType(*unhandledArgs)}, GetClassType(core.voidClass));
    *appDomain = ClassBuilder(coreImage, "System", "AppDomain")
                     .Flags(kClassPublic | kClassSealed)
                     .Layout<AppDomainObject>()
                     .Field("_unhandledException", &AppDomainObject::_unhandledException, *handler, kFieldPrivate);

    MethodBuilder(*unhandledArgs, "get_ExceptionObject").Bind<&UnhandledExceptionEventArgsObject::GetExceptionObject>();
    MethodBuilder(*unhandledArgs, "get_IsTerminating").Bind<&UnhandledExceptionEventArgsObject::GetIsTerminating>();
    MethodBuilder(*appDomain, "get_CurrentDomain").Invoker(&GetCurrentDomain);
    MethodBuilder(*appDomain, "add_UnhandledException").Bind<&AppDomainObject::AddUnhandledException>().Params({*handler});
    MethodBuilder(*appDomain, "remove_UnhandledException")
        .Bind<&AppDomainObject::RemoveUnhandledException>()
        .Params({*handler});
}
} // namespace tollan
