#include "Runtime/Scripting/Core/ScriptingLogCallback.h"

#include <mutex>

#include "Runtime/Core/Callbacks/EngineEventCallbacks.h"
#include "Runtime/Scripting/Core/CommonScriptingClasses.h"
#include "Runtime/Scripting/Core/ScriptingInvocation.h"
#include "Runtime/Scripting/Core/ScriptingThreads.h"

namespace
{
/// Serialises the calls into scripts; a thread never holds it twice (the sink drops a message logged while
/// the same thread dispatches one).
std::mutex& ForwardMutex()
{
    static std::mutex* mutex = new std::mutex;
    return *mutex;
}
} // namespace

void ForwardLogMessageToScripts(const char* message, const char* stackTrace, LogType type, bool isMainThread)
{
    ScriptingDomainPtr domain = GetScriptingDomain();
    if (domain == nullptr)
        return;
    ScriptingMethodPtr method = GetCommonScriptingClasses().applicationCallLogCallback;
    if (method == nullptr)
        return;
    const bool attached = GetCurrentScriptingThread() != nullptr;
    if (!attached && AttachScriptingThread(domain) == nullptr)
        return;
    {
        std::lock_guard<std::mutex> lock(ForwardMutex());
        ScriptingInvocation invocation(method);
        invocation.arguments.AddString(message != nullptr ? message : "");
        invocation.arguments.AddString(stackTrace != nullptr ? stackTrace : "");
        invocation.arguments.AddEnum(int32_t(type));
        invocation.arguments.AddBoolean(isMainThread);
        // A callback's exception would be logged from inside this dispatch, where the sink drops it.
        invocation.logException = false;
        ScriptingExceptionPtr raised = nullptr;
        invocation.Invoke(raised);
    }
    if (!attached)
        DetachScriptingThread(GetCurrentScriptingThread());
}

void InstallScriptingLogCallback()
{
    auto& callbacks = GetEngineEventCallbacks().logMessage;
    callbacks.Unregister(&ForwardLogMessageToScripts);
    callbacks.Register(&ForwardLogMessageToScripts);
}

void RemoveScriptingLogCallback()
{
    GetEngineEventCallbacks().logMessage.Unregister(&ForwardLogMessageToScripts);
}
