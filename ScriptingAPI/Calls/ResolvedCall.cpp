/*
 * Builds the exception for an unregistered internal call, appends the requested name to its
 * message and raises it.
 */
#include "ScriptingAPI/Calls/ResolvedCall.h"

#include <string>

#include "Platform/Tollan/Exception.h"

namespace QuarnEngine
{
void RaiseMissingInternalCall(const char* name)
{
    const std::string message = std::string("no internal call ") + name;
    tollan::RaiseException(tollan::CreateCoreException("MissingMethodException", message.c_str()));
}
} // namespace QuarnEngine
