// Managed exceptions: creation by class name, raising as a C++ exception that the runtime's invokers catch,
// and the message and stack-trace text they carry.
#pragma once

#include <cstdint>
#include <exception>

#include "Platform/Tollan/Object.h"

namespace tollan
{
class Image;
struct String;

/// Layout of System.Exception: the message at 16, the stack trace (set when raised) at 24, the inner
/// exception (the one this one was raised for) at 32.
struct ExceptionObject : Object
{
    String* message;
    String* stackTrace;
    ExceptionObject* innerException;
};

/// The C++ exception that carries a managed exception through native frames up to the invoker that catches
/// it. It keeps its object alive (a GC handle) while it exists.
class ManagedException : public std::exception
{
public:
    explicit ManagedException(Object* exception);
    ManagedException(const ManagedException& other);
    ManagedException& operator=(const ManagedException& other);
    ~ManagedException() override;

    Object* GetObject() const;
    const char* what() const noexcept override;

private:
    uint32_t m_Handle = 0;
};

/// A new exception of the class with the message (null message: none); null when the class is missing or
/// does not derive from System.Exception (logged).
Object* CreateException(const Image* image, const char* nameSpace, const char* name, const char* message);
/// CreateException of a class of namespace "System" in the core library.
Object* CreateCoreException(const char* name, const char* message);

/// Raises the exception into the nearest managed caller: it unwinds to the invoker that called managed code
/// (or a managed catch). Null raises System.NullReferenceException. Records the calling thread's stack of
/// invoked methods in the exception when it has no stack trace yet.
[[noreturn]] void RaiseException(Object* exception);

/// The runtime's own texts of a null reference and of an index outside an array.
constexpr const char* kNullReferenceMessage = "Object reference not set to an instance of an object.";
constexpr const char* kIndexOutOfRangeMessage = "Index was outside the bounds of the array.";
/// System.NullReferenceException with the runtime's text: a member used through a null reference.
[[noreturn]] void RaiseNullReference();
/// System.IndexOutOfRangeException with the runtime's text: an element index outside its array.
[[noreturn]] void RaiseIndexOutOfRange();

/// True when the object is an exception (its class derives from System.Exception).
bool IsException(const Object* object);
/// Message and stack trace of an exception; null for null, for non-exceptions or when unset.
String* GetExceptionMessage(const Object* exception);
String* GetExceptionStackTrace(const Object* exception);
/// The inner exception; null for null, for non-exceptions or when there is none.
Object* GetExceptionInnerException(const Object* exception);
/// Sets the inner exception of an exception (null clears it); a non-exception is left as it is.
void SetExceptionInnerException(Object* exception, Object* inner);
/// The text form of an exception: "Namespace.Type: message" (without ": message" when there is none),
/// then a line end and the stack trace when it has one.
String* ExceptionToString(Object* exception);
} // namespace tollan
