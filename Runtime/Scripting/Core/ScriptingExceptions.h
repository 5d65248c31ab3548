// Exceptions that native code raises towards scripts. None of these returns: the exception unwinds into the
// managed caller of the internal call. Messages are printf-formatted into 5120 bytes, so a message is cut
// at 5119 characters.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "Runtime/Objects/Services/ScriptingTypes.h"

/// Size of the buffer every raised message is formatted into.
inline constexpr size_t kScriptingExceptionMessageSize = 5120;

/// "QuarnEngine"."QuarnException" of the first loaded assembly.
[[noreturn]] void RaiseQuarnException(const char* format, ...) __attribute__((format(printf, 1, 2)));
/// "System" exceptions of the core library.
[[noreturn]] void RaiseIndexOutOfRangeException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseNullException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseArgumentException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseInvalidOperationException(const char* format, ...) __attribute__((format(printf, 1, 2)));
/// A null-reference exception with an empty message; the object is not used.
[[noreturn]] void RaiseNullExceptionForObject(ScriptingObjectPtr object);
/// The common path: an exception of the core library class of that namespace and name.
[[noreturn]] void RaiseCoreLibraryException(const char* nameSpace, const char* name, const char* format,
                                            va_list arguments) __attribute__((format(printf, 3, 0)));
/// Raises the managed exception object as it is (null raises a null-reference exception).
[[noreturn]] void RaiseScriptingException(ScriptingExceptionPtr exception);

/// Raises a null-reference exception with the message "(null)" when the value is null; else returns it.
template <class T> T* CheckScriptingArgumentNotNull(T* value)
{
    if (value == nullptr)
        RaiseNullException("(null)");
    return value;
}
/// The same for integer-sized values (handles, instance IDs, native pointers passed as integers).
inline intptr_t CheckScriptingArgumentNotNull(intptr_t value)
{
    if (value == 0)
        RaiseNullException("(null)");
    return value;
}
