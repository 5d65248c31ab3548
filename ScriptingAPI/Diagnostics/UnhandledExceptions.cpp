// UnhandledExceptionHandler: the catcher on the runtime's unhandled-exception event. It logs the exception
// and each inner one as errors, then hands over to the engine's handler.
#include <vector>

#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Delegate.h"
#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/Library/AppDomain.h"
#include "Platform/Tollan/Library/StringLibrary.h"
#include "Platform/Tollan/Method.h"
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
namespace
{
// Subscribes a managed handler to the current domain's unhandled-exception event and turns what
// arrives there into error log lines. RegisterUECatcher builds the delegate and adds it to the
// domain; when the event fires, OnUnhandledException logs the exception with its inner chain and
// then calls the native handler. The two titles tell the outermost exception's line from those of
// the inner ones.
constexpr const char* kUnhandledTitle = "Unhandled Exception: ";
constexpr const char* kInnerTitle = "Inner Exception: ";
} // namespace

void UnhandledExceptionHandler::RegisterUECatcher()
{
    // The catcher is looked up by name and parameter count, so a change to either must be repeated
    // in this call.
    tollan::Method* catcher = tollan::FindMethod(ManagedClass(), "OnUnhandledException", 2);
    tollan::Object* error = nullptr;
    tollan::Delegate* handler =
        tollan::NewDelegate(tollan::GetCoreClasses().unhandledExceptionEventHandler, nullptr, catcher, &error);
    if (error != nullptr)
        tollan::RaiseException(error);
    tollan::AppDomainObject* domain = tollan::AppDomainObject::GetCurrent();
    if (domain == nullptr)
        tollan::RaiseException(tollan::CreateCoreException("OutOfMemoryException", "no current domain"));
    domain->AddUnhandledException(handler);
}

void UnhandledExceptionHandler::OnUnhandledException(tollan::Object* /*sender*/,
                                                     tollan::UnhandledExceptionEventArgsObject* args)
{
    // With null arguments, or an object that is not an exception, nothing is logged, but the
    // native handler below still runs.
    tollan::Object* exception = args != nullptr ? args->GetExceptionObject() : nullptr;
    if (tollan::IsException(exception))
        LogExceptionChain(tollan::NewString(kUnhandledTitle), static_cast<tollan::ExceptionObject*>(exception));
    NativeUnhandledExceptionHandler();
}

void UnhandledExceptionHandler::LogExceptionChain(tollan::String* title, tollan::ExceptionObject* exception)
{
    Debug::LogError(tollan::ConcatStrings(title, tollan::ObjectToString(exception)));
    // A chain that comes back to one of its members ends there.
    std::vector<const tollan::Object*> seen{exception};
    // If A has inner B and B has inner A, both are logged once and the walk returns on meeting A
    // again. Members are compared by identity, so two separate exceptions with equal text are both
    // logged.
    for (tollan::Object* inner = tollan::GetExceptionInnerException(exception); inner != nullptr;
         inner = tollan::GetExceptionInnerException(inner))
    {
        for (const tollan::Object* earlier : seen)
            if (earlier == inner)
                return;
        seen.push_back(inner);
        Debug::LogError(tollan::ConcatStrings(tollan::NewString(kInnerTitle), tollan::ObjectToString(inner)));
    }
}
} // namespace QuarnEngine
