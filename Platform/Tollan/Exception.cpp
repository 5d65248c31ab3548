#include "Platform/Tollan/Exception.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "Platform/Tollan/CallStack.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/GCHandle.h"
#include "Platform/Tollan/Image.h"
#include "Platform/Tollan/Internal/Exceptions.h"
#include "Platform/Tollan/Internal/Metadata.h"
#include "Platform/Tollan/Log.h"
#include "Platform/Tollan/Method.h"
#include "Platform/Tollan/String.h"

namespace tollan
{
namespace
{
Object* MakeException(Class* klass, const char* message)
{
    Object* object = AllocateInstance(klass);
    if (object != nullptr && message != nullptr)
        static_cast<ExceptionObject*>(object)->message = NewString(message);
    return object;
}
} // namespace

ManagedException::ManagedException(Object* exception) : m_Handle(NewGCHandle(exception)) {}

ManagedException::ManagedException(const ManagedException& other)
    : std::exception(other), m_Handle(NewGCHandle(other.GetObject()))
{
}

ManagedException& ManagedException::operator=(const ManagedException& other)
{
    if (this != &other)
    {
        uint32_t handle = NewGCHandle(other.GetObject());
        FreeGCHandle(m_Handle);
        m_Handle = handle;
    }
    return *this;
}

ManagedException::~ManagedException()
{
    FreeGCHandle(m_Handle);
}

Object* ManagedException::GetObject() const
{
    return GetGCHandleTarget(m_Handle);
}

const char* ManagedException::what() const noexcept
{
    return "managed exception";
}

Object* NewCoreException(Class* klass, const char* format, ...)
{
    char message[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(message, sizeof(message), format, arguments);
    va_end(arguments);
    return MakeException(klass, message);
}

Object* FailInto(Object** exception, Object* error)
{
    if (exception == nullptr)
        RaiseException(error);
    *exception = error;
    return nullptr;
}

Object* CreateException(const Image* image, const char* nameSpace, const char* name, const char* message)
{
    Class* klass = FindClass(image, nameSpace, name);
    if (klass == nullptr)
    {
        LogError("no exception class %s.%s in %s", nameSpace != nullptr ? nameSpace : "", name != nullptr ? name : "",
                 GetImageFileName(image));
        return nullptr;
    }
    if (!ClassHasParent(klass, GetCoreClasses().exception) || IsClassAbstract(klass))
    {
        LogError("%s.%s is not an exception class", nameSpace, name);
        return nullptr;
    }
    return MakeException(klass, message);
}

Object* CreateCoreException(const char* name, const char* message)
{
    return CreateException(GetCoreImage(), "System", name, message);
}

void RaiseException(Object* exception)
{
    if (exception == nullptr)
        exception = NewCoreException(GetCoreClasses().nullReferenceException,
                                     "%s", kNullReferenceMessage);
    if (IsException(exception))
    {
        ExceptionObject* record = static_cast<ExceptionObject*>(exception);
        if (record->stackTrace == nullptr)
            record->stackTrace = NewString(FormatCallStack().c_str());
    }
    throw ManagedException(exception);
}

void RaiseNullReference()
{
    RaiseException(NewCoreException(GetCoreClasses().nullReferenceException, "%s", kNullReferenceMessage));
}

void RaiseIndexOutOfRange()
{
    RaiseException(NewCoreException(GetCoreClasses().indexOutOfRangeException, "%s", kIndexOutOfRangeMessage));
}

void RaiseNullArgument(const Method* method, int32_t index)
{
    RaiseException(NewCoreException(GetCoreClasses().argumentNullException,
                                    "Value cannot be null.\nParameter name: argument %d of %s", index,
                                    FormatMethod(method).c_str()));
}

bool IsException(const Object* object)
{
    return object != nullptr && ClassHasParent(object->klass, GetCoreClasses().exception);
}

String* GetExceptionMessage(const Object* exception)
{
    return IsException(exception) ? static_cast<const ExceptionObject*>(exception)->message : nullptr;
}

String* GetExceptionStackTrace(const Object* exception)
{
    return IsException(exception) ? static_cast<const ExceptionObject*>(exception)->stackTrace : nullptr;
}

Object* GetExceptionInnerException(const Object* exception)
{
    return IsException(exception) ? static_cast<const ExceptionObject*>(exception)->innerException : nullptr;
}

void SetExceptionInnerException(Object* exception, Object* inner)
{
    if (IsException(exception) && (inner == nullptr || IsException(inner)))
        static_cast<ExceptionObject*>(exception)->innerException = static_cast<ExceptionObject*>(inner);
}

String* ExceptionToString(Object* exception)
{
    if (!IsException(exception))
        return NewString("");
    const Class* klass = GetObjectClass(exception);
    std::string text = GetClassNamespace(klass);
    if (!text.empty())
        text.push_back('.');
    text.append(GetClassName(klass));
    const String* message = GetExceptionMessage(exception);
    if (message != nullptr && GetStringLength(message) > 0)
        text.append(": ").append(StringToUTF8(message));
    const String* trace = GetExceptionStackTrace(exception);
    if (trace != nullptr && GetStringLength(trace) > 0)
        text.append("\n").append(StringToUTF8(trace));
    return NewStringWithLength(text.data(), text.size());
}
} // namespace tollan
