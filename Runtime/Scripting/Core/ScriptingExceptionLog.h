// Logging of managed exceptions: the text and stack traces extracted from an exception, and the exception
// entry handed to the log.
#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Objects/Registry/ObjectTypes.h"
#include "Runtime/Objects/Services/ScriptingTypes.h"

/// What a log entry of a managed exception carries.
struct ScriptingExceptionInfo
{
    std::string message;
    std::string processedStackTrace;
    std::string stackTrace;
    int32_t errorNumber = 0;
    std::string file;
    int32_t line = 0;
};

/// Log mode of an exception entry.
inline constexpr int32_t kScriptingExceptionLogMode = 0x20104;

/// Fills `info` from the exception through the engine API's "StackTraceUtility" (message, processed and raw
/// stack trace, error number 0, the file text "currently not available on tollan", line -1). When that
/// call raises, logs the error and leaves `info` empty; without "StackTraceUtility" the runtime's own message
/// and stack trace are used.
void ExtractScriptingExceptionInfo(ScriptingExceptionPtr exception, ScriptingExceptionInfo& info);
/// Logs the exception as one exception entry (mode 0x20104) naming the context object; a non-empty prefix
/// is put in front of the message.
void LogScriptingException(ScriptingExceptionPtr exception, InstanceID contextInstanceID, const char* prefix);

/// The function exception entries are handed to: DispatchLogMessage, unless replaced (test programs observe
/// the entries this way; null restores DispatchLogMessage).
using ScriptingLogDispatch = void (*)(const char* message, const char* stackTrace, const char* consoleStackTrace,
                                      int32_t errorNumber, const char* file, int32_t line, int32_t mode,
                                      int32_t instanceID, int64_t reserved1, int64_t reserved2);
void SetScriptingLogDispatch(ScriptingLogDispatch dispatch);
