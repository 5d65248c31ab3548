// The log sink: preprocess hook, classification by mode bits, log callbacks and the console line formats.
#include "Runtime/Core/Logging/Log.h"

#include <atomic>
#include <cstring>
#include <new>

#include "Runtime/Core/Callbacks/EngineEventCallbacks.h"
#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Logging/LogReentryFlag.h"
#include "Runtime/Core/Threads/CurrentThread.h"

namespace
{
std::atomic<LogPreprocessHook> s_PreprocessHook{nullptr};
std::atomic<int32_t> s_StackTraceSetting{1};

/// Log type for the callbacks: the first matching test wins.
LogType LogTypeForMode(int32_t mode)
{
    if (mode & 0x20000)
        return kLogTypeException;
    if (mode & 0x102951)
        return kLogTypeError;
    if (mode & 0x200002)
        return kLogTypeAssert;
    if (mode & 0x1280)
        return kLogTypeWarning;
    return kLogTypeLog;
}

/// Console level for printing: the first matching test wins.
int ConsoleLevelForMode(int32_t mode)
{
    if (mode & 0x404)
        return kConsoleLog;
    if (mode & 0x280)
        return kConsoleWarning;
    if (mode & 0x200002)
        return kConsoleAssert;
    return kConsoleError;
}

__attribute__((format(printf, 2, 3))) void ConsolePrintAtLevel(int level, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    ConsolePrintV(level, format, args);
    va_end(args);
}

const char* MessageOrEmpty(const char* text)
{
    return text != nullptr ? text : "";
}
} // namespace

void SetLogPreprocessHook(LogPreprocessHook hook)
{
    s_PreprocessHook.store(hook, std::memory_order_release);
}

void SetLogStackTracesEnabled(int32_t setting)
{
    s_StackTraceSetting.store(setting, std::memory_order_relaxed);
}

int32_t GetLogStackTracesSetting()
{
    return s_StackTraceSetting.load(std::memory_order_relaxed);
}

void LogMessageWithContext(const char* message, int32_t errorNumber, const char* file, int32_t line, int32_t mode,
                           int32_t instanceID, int64_t reserved1, int64_t reserved2)
{
    message = MessageOrEmpty(message);
    std::string stackTrace;
    std::string consoleStackTrace;
    std::string fileText(MessageOrEmpty(file));

    if (LogPreprocessHook hook = s_PreprocessHook.load(std::memory_order_acquire))
        hook(message, stackTrace, consoleStackTrace, errorNumber, fileText, line, mode, instanceID);

    // With stack traces off nothing the hook produced reaches the callbacks or the console.
    if (GetLogStackTracesSetting() == 0)
    {
        stackTrace.clear();
        consoleStackTrace.clear();
    }

    DispatchLogMessage(message, stackTrace.c_str(), consoleStackTrace.c_str(), errorNumber, fileText.c_str(), line,
                       mode, instanceID, reserved1, reserved2);
}

void DispatchLogMessage(const char* message, const char* stackTrace, const char* consoleStackTrace, int32_t errorNumber,
                        const char* file, int32_t line, int32_t mode, int32_t instanceID, int64_t, int64_t)
{
    // A message raised by a callback or by the console output of this very dispatch is dropped.
    if (IsLogDispatchActiveOnThisThread())
        return;
    SetLogDispatchActiveOnThisThread(true);

    message = MessageOrEmpty(message);
    stackTrace = MessageOrEmpty(stackTrace);
    consoleStackTrace = MessageOrEmpty(consoleStackTrace);
    file = MessageOrEmpty(file);

    GetEngineEventCallbacks().logMessage.Invoke(message, stackTrace, LogTypeForMode(mode), IsMainThread());

    // The console text is the message, a line break and the console stack trace. Short texts are built on
    // the stack so that reporting an exhausted heap does not need the heap.
    char localText[2048];
    std::string heapText;
    const char* consoleText = message;
    const size_t messageLength = std::strlen(message);
    const size_t traceLength = std::strlen(consoleStackTrace);
    if (messageLength + 1 + traceLength < sizeof(localText))
    {
        std::memcpy(localText, message, messageLength);
        localText[messageLength] = '\n';
        std::memcpy(localText + messageLength + 1, consoleStackTrace, traceLength + 1);
        consoleText = localText;
    }
    else
    {
        try
        {
            heapText.reserve(messageLength + 1 + traceLength);
            heapText.append(message, messageLength).append(1, '\n').append(consoleStackTrace, traceLength);
            consoleText = heapText.c_str();
        }
        catch (const std::bad_alloc&)
        {
            // Out of memory: print the bare message rather than nothing.
        }
    }

    const int level = ConsoleLevelForMode(mode);
    if (errorNumber != 0)
        ConsolePrintAtLevel(level, "%s \n(Error: %i Filename: %s Line: %i)\n\n", consoleText, errorNumber, file,
                            line);
    else if (GetLogStackTracesSetting() != 0 || (mode & 0x300) != 0)
        ConsolePrintAtLevel(level, "%s \n(Filename: %s Line: %i)\n\n", consoleText, file, line);
    else
        ConsolePrintAtLevel(level, "%s\n", message);

    SetLogDispatchActiveOnThisThread(false);
}
