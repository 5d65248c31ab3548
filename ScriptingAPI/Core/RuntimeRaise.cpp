/*
 * Builds each exception through the runtime and throws it at once, so neither function returns and
 * callers need no path after the call.
 */
#include "ScriptingAPI/Core/RuntimeRaise.h"

#include <string>

#include "Platform/Tollan/Exception.h"

namespace QuarnEngine
{
void RaiseRuntimeNullReference()
{
    tollan::RaiseNullReference();
}

void RaiseInvalidCast(const char* fromClass, const char* toClass)
{
    const std::string message = std::string("Unable to cast object of type '") + fromClass + "' to type '" + toClass + "'.";
    tollan::RaiseException(tollan::CreateCoreException("InvalidCastException", message.c_str()));
}
} // namespace QuarnEngine
