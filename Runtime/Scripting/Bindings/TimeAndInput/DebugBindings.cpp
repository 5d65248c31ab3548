// Debug bindings: the debug-build flag, the log calls of the managed log handler and the unhandled-exception
// hook.
#include <cstdlib>

#include "Platform/Tollan/Runtime.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Loading/Settings/BuildSettings.h"
#include "Runtime/Scripting/Core/NativeOfWrapper.h"
#include "Runtime/Scripting/Bindings/TimeAndInput/TimeAndInputBindings.h"
#include "Runtime/Scripting/Core/ScriptingExceptionLog.h"
#include "Runtime/Scripting/Core/ScriptingStrings.h"

namespace
{
constexpr const char* kLogSourceFile = "artifacts/generated/common/runtime/QuarnEngineDebugBindings.gen";
constexpr int32_t kLogSourceLine = 37;

void INTERNAL_CALL_DrawLine(const void*, const void*, const void*, float, ScriptingBool)
{
}

ScriptingBool get_isDebugBuild()
{
    const BuildSettings* settings = GetBuildSettingsPtr();
    return settings != nullptr && settings->isDebugBuild;
}

void Internal_Log(int32_t logType, ScriptingStringPtr message, ScriptingObjectPtr context)
{
    const std::string text = ScriptingStringArg{message}.ToUTF8();
    LogMessageWithContext(text.c_str(), 0, kLogSourceFile, kLogSourceLine, ScriptLogFlagsForLogType(logType),
                          GetInstanceIDFromScriptingWrapper(context), 0, 0);
}

void Internal_LogException(ScriptingExceptionPtr exception, ScriptingObjectPtr context)
{
    LogScriptingException(exception, GetInstanceIDFromScriptingWrapper(context), nullptr);
}

void NativeUnhandledExceptionHandler()
{
    // The managed side has logged the exception. No further frame may run on the main thread, unless the
    // exception came from a finalizer: those run on the main thread here, and a failed release is logged
    // and passed over as it is on any other thread.
    if (IsMainThread() && !tollan::IsRunningFinalizer())
        std::_Exit(1);
}
} // namespace

int32_t ScriptLogFlagsForLogType(int32_t logType)
{
    switch (logType)
    {
    case 0:
        return kLogModeDontExtractStacktrace | kLogModeScriptingError;
    case 2:
        return kLogModeDontExtractStacktrace | kLogModeScriptingWarning;
    case 3:
        return kLogModeDontExtractStacktrace | kLogModeScriptingLog;
    case 4:
        return kLogModeDontExtractStacktrace | kLogModeScriptingException;
    default:
        return kLogModeDontExtractStacktrace | kLogModeScriptingAssertion;
    }
}

void RegisterDebugBindings()
{
    RegisterBinding("QuarnEngine.Debug::INTERNAL_CALL_DrawLine", &INTERNAL_CALL_DrawLine);
    RegisterBinding("QuarnEngine.Debug::get_isDebugBuild", &get_isDebugBuild);
    RegisterBinding("QuarnEngine.DebugLogHandler::Internal_Log", &Internal_Log);
    RegisterBinding("QuarnEngine.DebugLogHandler::Internal_LogException", &Internal_LogException);
    RegisterBinding("QuarnEngine.UnhandledExceptionHandler::NativeUnhandledExceptionHandler",
                    &NativeUnhandledExceptionHandler);
}
