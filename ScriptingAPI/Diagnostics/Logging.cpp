// Debug, Logger and DebugLogHandler: the filter in managed logic, the log sink behind two internal calls.
#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/ArrayRef.h"
#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Image.h"
#include "Platform/Tollan/Library/StringLibrary.h"
#include "Platform/Tollan/Object.h"
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
namespace
{
constexpr const char* kNullMessage = "Null";
// The message travels as an argument and never as the format itself, so braces inside a logged
// text are printed and not parsed as placeholders.
constexpr const char* kMessageFormat = "{0}";

/// The context as the engine's log takes it: an engine object (QuarnEngine.Object or derived), else null.
Object* EngineContext(tollan::Object* context)
{
    // A context of another type is dropped and the message is still logged. The cast through void*
    // does no check of its own, so the type test must come first.
    return tollan::IsInstanceOf(context, Object::ManagedClass()) ? static_cast<Object*>(static_cast<void*>(context)) : nullptr;
}
} // namespace

// ----- Logger -----

void Logger::Construct(tollan::Object* logHandler)
{
    // A new logger is enabled and filters at LogType::Log until a script changes either setting.
    Virtualset_logHandler(logHandler);
    Virtualset_logEnabled(true);
    Virtualset_filterLogType(LogType::Log);
}

tollan::Object* Logger::get_logHandler() { return m_LogHandler; }
void Logger::set_logHandler(tollan::Object* value) { m_LogHandler = value; }
bool Logger::get_logEnabled() { return m_LogEnabled; }
void Logger::set_logEnabled(bool value) { m_LogEnabled = value; }
LogType Logger::get_filterLogType() { return m_FilterLogType; }
void Logger::set_filterLogType(LogType value) { m_FilterLogType = value; }

bool Logger::LogTypePassesFilter(LogType logType)
{
    // The enabled switch comes first and silences everything, exceptions included.
    if (!Virtualget_logEnabled())
        return false;
    // A type passes when its number is not above the filter's, so the order of the LogType values
    // decides what is shown. Exception passes whatever the filter is.
    return int32_t(Virtualget_filterLogType()) >= int32_t(logType) || logType == LogType::Exception;
}

tollan::String* Logger::GetString(tollan::Object* message)
{
    // A null message is logged as the word "Null" and does not raise; any other object is turned
    // into text by the runtime.
    return message == nullptr ? tollan::NewString(kNullMessage) : tollan::ObjectToString(message);
}

void Logger::Log(LogType logType, tollan::Object* message) { LogWithContext(logType, message, nullptr); }

void Logger::LogWithContext(LogType logType, tollan::Object* message, tollan::Object* context)
{
    // Filtering comes before GetString, so a dropped message costs no text conversion and no
    // array.
    if (!LogTypePassesFilter(logType))
        return;
    constexpr int32_t kOneArgument = 1;
    tollan::ArrayRef<tollan::Object*> arguments = tollan::ArrayRef<tollan::Object*>::New(kOneArgument);
    arguments[0] = GetString(message);
    ILogHandler::LogFormat(Virtualget_logHandler(), logType, context, tollan::NewString(kMessageFormat), arguments);
}

void Logger::LogFormat(LogType logType, tollan::Object* context, tollan::String* format, tollan::ArrayRef<tollan::Object*> args)
{
    // The format and arguments go to the handler untouched, so text is put together only for
    // messages that pass the filter.
    if (LogTypePassesFilter(logType))
        ILogHandler::LogFormat(Virtualget_logHandler(), logType, context, format, args);
}

void Logger::LogException(tollan::ExceptionObject* exception, tollan::Object* context)
{
    // Only the enabled switch is asked, since exceptions pass the type filter anyway, as in
    // LogTypePassesFilter.
    if (Virtualget_logEnabled())
        ILogHandler::LogException(Virtualget_logHandler(), exception, context);
}

// ----- DebugLogHandler -----

void DebugLogHandler::Construct() {}

void DebugLogHandler::LogFormat(LogType logType, tollan::Object* context, tollan::String* format, tollan::ArrayRef<tollan::Object*> args)
{
    // Formatting happens before the log is reached, so a null or malformed format raises from here
    // and nothing is logged.
    tollan::String* text = StringUtil::Format(format, args);
    Internal_Log(logType, text, EngineContext(context));
}

void DebugLogHandler::LogException(tollan::ExceptionObject* exception, tollan::Object* context)
{
    Internal_LogException(exception, EngineContext(context));
}

// ----- Debug -----

void Debug::StaticConstructor()
{
    auto* handler = static_cast<DebugLogHandler*>(static_cast<void*>(tollan::NewObject(DebugLogHandler::ManagedClass())));
    auto* logger = static_cast<Logger*>(static_cast<void*>(tollan::NewObject(Logger::ManagedClass())));
    // The logger gets its handler before it is stored in the static field, so get_logger does not
    // hand out a half-built one. The handler's own Construct has an empty body and is not called.
    logger->Construct(handler);
    Statics()->s_Logger = logger;
}

// The Debug logging calls below all go through this one shared logger, so switching it off or
// changing its filter affects every one of them.
tollan::Ref<Logger> Debug::get_logger() { return Statics()->s_Logger; }
void Debug::Log(tollan::Object* message) { get_logger()->Log(LogType::Log, message); }
void Debug::LogWarning(tollan::Object* message) { get_logger()->Log(LogType::Warning, message); }
void Debug::LogWarningWithContext(tollan::Object* message, tollan::Object* context)
{
    get_logger()->LogWithContext(LogType::Warning, message, context);
}
void Debug::LogError(tollan::Object* message) { get_logger()->Log(LogType::Error, message); }
void Debug::LogErrorWithContext(tollan::Object* message, tollan::Object* context)
{
    get_logger()->LogWithContext(LogType::Error, message, context);
}
void Debug::LogException(tollan::ExceptionObject* exception) { get_logger()->LogException(exception, nullptr); }
void Debug::LogExceptionWithContext(tollan::ExceptionObject* exception, tollan::Object* context)
{
    get_logger()->LogException(exception, context);
}

void Debug::DrawLine(Vector3 start, Vector3 end, Color color, float duration, bool depthTest)
{
    // The addresses are those of this function's own parameter copies, so they are valid only
    // until the call returns.
    INTERNAL_CALL_DrawLine(&start, &end, &color, duration, depthTest);
}
// The defaults are a duration of 0 and depth testing on; the shorter ray overloads use the same
// values.
void Debug::DrawLineDefaults(Vector3 start, Vector3 end, Color color) { DrawLine(start, end, color, 0.0f, true); }
void Debug::DrawRay(Vector3 start, Vector3 dir, Color color, float duration, bool depthTest)
{
    // The direction is an offset from the start and its length counts: start (1, 0, 0) with dir
    // (0, 2, 0) draws to (1, 2, 0).
    DrawLine(start, Vector3::Add(start, dir), color, duration, depthTest);
}
void Debug::DrawRayDefaults(Vector3 start, Vector3 dir, Color color) { DrawRay(start, dir, color, 0.0f, true); }
void Debug::DrawRayWhite(Vector3 start, Vector3 dir) { DrawRay(start, dir, Color::GetWhite(), 0.0f, true); }
} // namespace QuarnEngine
