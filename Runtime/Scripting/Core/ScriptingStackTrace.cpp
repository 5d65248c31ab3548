// Stack-trace postprocessing and the log hook that attaches managed stack traces.
#include "Runtime/Scripting/Core/ScriptingStackTrace.h"

#include <atomic>

#include "Platform/Tollan/String.h"
#include "Platform/Tollan/Threads.h"
#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Scripting/Core/CommonScriptingClasses.h"
#include "Runtime/Scripting/Core/ScriptingClassLookup.h"
#include "Runtime/Scripting/Core/ScriptingExceptionLog.h"
#include "Runtime/Scripting/Core/ScriptingInvocation.h"
#include "Runtime/Scripting/Core/ScriptingStrings.h"

namespace
{
/// Set while the hook runs on this thread: a message logged from inside it gets no stack trace of its own.
thread_local bool tInHook = false;

/// Hands the project folder to the stack-trace classes once for each set of loaded classes.
void SetProjectFolderOnce()
{
    // The flag belongs to the class set, and the exchange lets a single thread pass for each set.
    // A missing method returns before the flag is touched, so a later call can still try. The flag
    // is already set when the invocation runs, so a message logged below that comes back here
    // through the log hook does not enter again; a raised exception is therefore not retried
    // either.
    const CommonScriptingClasses& classes = GetCommonScriptingClasses();
    ScriptingMethodPtr setFolder = classes.stackTraceUtilitySetProjectFolder;
    if (setFolder == nullptr || classes.projectFolderSet.exchange(true, std::memory_order_acq_rel))
        return;
    ScriptingInvocation invocation(setFolder);
    invocation.logException = false;
    invocation.arguments.AddString("TOLLANTOBEIMPLEMENTED");
    ScriptingExceptionPtr raised = nullptr;
    invocation.Invoke(raised);
    if (raised != nullptr)
        LogScriptingException(raised, 0, "");
}

// Keeps the flag set for exactly one run of the hook, whichever return ends it.
struct HookScope
{
    // Plain true and false suffice because scopes never nest: the hook returns before making one
    // while the flag is set.
    HookScope() { tInHook = true; }
    ~HookScope() { tInHook = false; }
};
} // namespace

void PostprocessScriptingStackTrace(const std::string& text, std::string& processed)
{
    // Runs first so that the folder is known before the first trace is processed.
    SetProjectFolderOnce();
    ScriptingMethodPtr postprocess = GetCommonScriptingClasses().stackTraceUtilityPostprocessStacktrace;
    if (postprocess == nullptr)
        return;
    ScriptingInvocation invocation(postprocess);
    invocation.logException = false;
    invocation.arguments.AddString(text);
    invocation.arguments.AddBoolean(true);
    ScriptingExceptionPtr raised = nullptr;
    ScriptingObjectPtr result = invocation.Invoke(raised);
    if (raised != nullptr)
    {
        ConsolePrintf("Failed to postprocess stacktrace\n");
        return;
    }
    processed = ScriptingStringToUTF8(static_cast<ScriptingStringPtr>(result));
}

// Works in three steps: extract the managed stack, append the native position, postprocess the
// result. A failed or empty extraction leaves both trace strings as the caller passed them; a
// failed postprocessing still leaves the raw one filled.
void LogStackTraceHook(const char* message, std::string& processedStackTrace, std::string& rawStackTrace,
                       int32_t errorNumber, std::string& file, int32_t& line, int32_t mode, int32_t instanceID)
{
    if (tInHook || !IsMainThread() || (mode & kLogModeNoStacktrace) != 0 || tollan::GetCurrentThread() == nullptr)
        return;
    // Made only after the test above: a nested call that made its own scope and then returned
    // would clear the flag of the outer one.
    HookScope scope;

    ScriptingClassPtr utility = FindScriptingClass("QuarnEngine.dll", "QuarnEngine", "StackTraceUtility");
    ScriptingMethodPtr extract = FindScriptingMethodByName(utility, "ExtractStackTrace", 0);
    if (utility == nullptr || extract == nullptr)
        return;

    ScriptingInvocation invocation(extract);
    invocation.logException = false;
    ScriptingExceptionPtr raised = nullptr;
    ScriptingObjectPtr result = invocation.Invoke(raised);
    if (raised != nullptr)
    {
        ConsolePrintf("Failed to extract tollan stacktrace from Log message\n");
        return;
    }
    std::string raw = ScriptingStringToUTF8(static_cast<ScriptingStringPtr>(result));
    if (raw.empty())
        return;
    if ((mode & kLogModeDontExtractStacktrace) == 0)
        raw = FormatString("%s\n[%s line %d]", raw.c_str(), file.c_str(), line);
    // Both outputs start from the same text, so the position line is also part of what gets
    // postprocessed.
    rawStackTrace = raw;
    PostprocessScriptingStackTrace(raw, processedStackTrace);
}
