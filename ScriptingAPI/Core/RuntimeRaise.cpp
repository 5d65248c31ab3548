#include "ScriptingAPI/Core/RuntimeRaise.h"

#include <string>

#include "Platform/Tollan/Exception.h"

namespace QuarnEngine
{
void RaiseRuntimeNullReference()
{
    tollan::RaiseException(
        tollan::CreateCoreException("NullReferenceException", "Object reference not set to an instance of an object"));
}

void RaiseInvalidCast(const char* fromClass, const char* toClass)
{
    const std::string message = std::string("Unable to cast object of type '") + fromClass + "' to type '" + toClass + "'.";
    tollan::RaiseException(tollan::CreateCoreException("InvalidCastException", message.c_str()));
}
} // namespace QuarnEngine
