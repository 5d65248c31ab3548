// The internal-call table forwarded to the managed runtime's table.
#include "Runtime/Scripting/InternalCalls.h"

#include "Platform/Tollan/InternalCalls.h"
#include "Runtime/Core/Logging/Log.h"

void RegisterInternalCall(const char* name, InternalCallFunction function)
{
    // Refused here, so the error goes to the engine log rather than the runtime's.
    if (name == nullptr || name[0] == '\0' || function == nullptr)
    {
        ErrorString("RegisterInternalCall: an internal call needs a name and a function");
        return;
    }
    tollan::RegisterInternalCall(name, function);
}

InternalCallFunction FindInternalCall(const char* name)
{
    if (name == nullptr)
        return nullptr;
    return tollan::FindInternalCall(name);
}
