// Raising exceptions towards scripts: formatting, the exception classes and the runtime's raise.
#include "Runtime/Scripting/Core/ScriptingExceptions.h"

#include <cstdio>

#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/Image.h"
#include "Runtime/Scripting/Core/ScriptingClassSource.h"

namespace
{
/// Raises an exception of the class with the message; a class that cannot be made falls back to
/// System.Exception, so the message still reaches the script.
[[noreturn]] void RaiseWithMessage(ScriptingImagePtr image, const char* nameSpace, const char* name, const char* message)
{
    // Stays null both when the class is not found and when creating the exception fails, so the
    // one check below covers both cases.
    ScriptingExceptionPtr exception = nullptr;
    if (tollan::FindClass(image, nameSpace, name) != nullptr)
        exception = tollan::CreateException(image, nameSpace, name, message);
    if (exception == nullptr)
        exception = tollan::CreateCoreException("Exception", message);
    tollan::RaiseException(exception);
}

/// The printf-style text of a raise, cut to fit the message buffer.
struct RaisedMessage
{
    // A plain array inside the object: the message owns no heap memory, so nothing is left to free
    // when the raise abandons the frame.
    char text[kScriptingExceptionMessageSize];

    void Format(const char* format, va_list arguments) __attribute__((format(printf, 2, 0)))
    {
        // A null format gives an empty message and never reaches vsnprintf, which needs a valid
        // format.
        if (format == nullptr)
        {
            text[0] = '\0';
            return;
        }
        // Writes at most the buffer size and always terminates: a text of 6000 characters keeps
        // its first 5119, followed by the null.
        std::vsnprintf(text, sizeof(text), format, arguments);
    }
};
} // namespace

void RaiseCoreLibraryException(const char* nameSpace, const char* name, const char* format, va_list arguments)
{
    RaisedMessage message;
    message.Format(format, arguments);
    RaiseWithMessage(tollan::GetCoreImage(), nameSpace, name, message.text);
}

// A macro because va_start must run in the variadic function itself, and it relies on that
// function's last named parameter being called `format`. The va_end comes before the raise, since
// nothing after RaiseWithMessage runs. It declares locals, so it can be used once per scope.
#define QUARN_RAISE_FORMATTED(image, nameSpace, name)                                                                 \
    RaisedMessage message;                                                                                           \
    va_list arguments;                                                                                               \
    va_start(arguments, format);                                                                                     \
    message.Format(format, arguments);                                                                               \
    va_end(arguments);                                                                                               \
    RaiseWithMessage((image), (nameSpace), (name), message.text)

void RaiseQuarnException(const char* format, ...)
{
    // Index 0 is answered by the installed class source, so the image is null without one. When
    // the class is not found in the image, the script receives System.Exception with the same
    // text.
    QUARN_RAISE_FORMATTED(GetScriptingAssemblyImage(0), "QuarnEngine", "QuarnException");
}

void RaiseIndexOutOfRangeException(const char* format, ...)
{
    QUARN_RAISE_FORMATTED(tollan::GetCoreImage(), "System", "IndexOutOfRangeException");
}

void RaiseNullException(const char* format, ...)
{
    QUARN_RAISE_FORMATTED(tollan::GetCoreImage(), "System", "NullReferenceException");
}

void RaiseArgumentException(const char* format, ...)
{
    QUARN_RAISE_FORMATTED(tollan::GetCoreImage(), "System", "ArgumentException");
}

void RaiseInvalidOperationException(const char* format, ...)
{
    QUARN_RAISE_FORMATTED(tollan::GetCoreImage(), "System", "InvalidOperationException");
}

#undef QUARN_RAISE_FORMATTED

void RaiseNullExceptionForObject(ScriptingObjectPtr)
{
    // Skips the formatting step, as the message is fixed and empty.
    RaiseWithMessage(tollan::GetCoreImage(), "System", "NullReferenceException", "");
}

void RaiseScriptingException(ScriptingExceptionPtr exception)
{
    // Passes the object straight to the runtime, with no class lookup, no new message and no
    // fallback class.
    tollan::RaiseException(exception);
}
