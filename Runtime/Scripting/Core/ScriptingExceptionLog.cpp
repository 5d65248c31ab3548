// Extracting an exception's text and stack traces and logging it as an exception entry.
#include "Runtime/Scripting/Core/ScriptingExceptionLog.h"

#include <atomic>

#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/Object.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Scripting/Core/CommonScriptingClasses.h"
#include "Runtime/Scripting/Core/ScriptingInvocation.h"
#include "Runtime/Scripting/Core/ScriptingStackTrace.h"
#include "Runtime/Scripting/Core/ScriptingStrings.h"

namespace
{
constexpr const char* kExceptionFileText = "currently not available on tollan";

std::atomic<ScriptingLogDispatch> gDispatch{nullptr};

// Takes both texts by value and moves them into the record. The raw trace has to be stored before
// the postprocessing call, which reads it from the record and writes the processed version beside
// it.
void FillInfo(ScriptingExceptionInfo& info, std::string message, std::string stackTrace)
{
    info.message = std::move(message);
    info.stackTrace = std::move(stackTrace);
    PostprocessScriptingStackTrace(info.stackTrace, info.processedStackTrace);
    info.errorNumber = 0;
    info.file = kExceptionFileText;
    info.line = -1;
}
} // namespace

void SetScriptingLogDispatch(ScriptingLogDispatch dispatch)
{
    gDispatch.store(dispatch, std::memory_order_release);
}

void ExtractScriptingExceptionInfo(ScriptingExceptionPtr exception, ScriptingExceptionInfo& info)
{
    // The helper method decides the path: when it is null, the text is built from the class name,
    // ": " and the runtime's message, otherwise managed code produces both strings.
    ScriptingMethodPtr extract = GetCommonScriptingClasses().stackTraceUtilityExtractStringFromExceptionInternal;
    if (extract == nullptr)
    {
        // Without the engine API's helper the runtime's own text is the best there is: never an empty entry.
        std::string message = std::string(tollan::GetClassName(tollan::GetObjectClass(exception))) + ": " +
                              ScriptingStringToUTF8(tollan::GetExceptionMessage(exception));
        FillInfo(info, std::move(message), ScriptingStringToUTF8(tollan::GetExceptionStackTrace(exception)));
        return;
    }

    // Both out strings live on this stack, where the collector sees what the call stores in them.
    ScriptingStringPtr message = nullptr;
    ScriptingStringPtr stackTrace = nullptr;
    ScriptingInvocation invocation(extract);
    invocation.logException = false;
    // The arguments go in the order the managed method takes them: the exception, then the
    // addresses of the two locals, through which the call hands back its strings.
    invocation.arguments.AddObject(exception);
    invocation.arguments.AddStruct(&message);
    invocation.arguments.AddStruct(&stackTrace);
    ScriptingExceptionPtr raised = nullptr;
    invocation.Invoke(raised);
    // A failure inside the helper is reported as a plain error naming only the class of the second
    // exception. FillInfo is skipped, so the record keeps whatever the caller passed in.
    if (raised != nullptr)
    {
        ErrorString(std::string("Couldn't extract exception string from exception (another exception of class '") +
                    tollan::GetClassName(tollan::GetObjectClass(raised)) +
                    "' was thrown while processing the stack trace)");
        return;
    }
    FillInfo(info, ScriptingStringToUTF8(message), ScriptingStringToUTF8(stackTrace));
}

void LogScriptingException(ScriptingExceptionPtr exception, InstanceID contextInstanceID, const char* prefix)
{
    ScriptingExceptionInfo info;
    ExtractScriptingExceptionInfo(exception, info);
    if (prefix != nullptr && prefix[0] != '\0')
        info.message.insert(0, prefix);
    ScriptingLogDispatch dispatch = gDispatch.load(std::memory_order_acquire);
    // Null is resolved here at each call rather than when it is stored, which is how storing null
    // brings the default back.
    if (dispatch == nullptr)
        dispatch = &DispatchLogMessage;
    // The processed trace goes first and the raw one second, as the console trace. The text
    // pointers belong to the local record, so a dispatch function that keeps the text must copy it
    // before returning.
    dispatch(info.message.c_str(), info.processedStackTrace.c_str(), info.stackTrace.c_str(), info.errorNumber,
             info.file.c_str(), info.line, kScriptingExceptionLogMode, contextInstanceID, 0, 0);
}
