// Storage of the internal-call table, created with the runtime statics.
#include "Runtime/Scripting/InternalCalls.h"

#include <cstdio>
#include <map>
#include <string>

#include "Runtime/Core/Containers/STLAllocator.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Statics/RuntimeStatic.h"

namespace
{
using CallName = std::basic_string<char, std::char_traits<char>, stl_allocator<char, kMemScriptingNativeRuntime>>;
using InternalCallTable =
    std::map<CallName, InternalCallFunction, std::less<>,
             stl_allocator<std::pair<const CallName, InternalCallFunction>, kMemScriptingNativeRuntime>>;

RuntimeStatic<InternalCallTable> gInternalCalls(kMemScriptingNativeRuntime, "Scripting", "InternalCalls");
} // namespace

void RegisterInternalCall(const char* name, InternalCallFunction function)
{
    if (name == nullptr || function == nullptr)
    {
        ErrorString("RegisterInternalCall: an internal call needs a name and a function");
        return;
    }
    InternalCallTable* table = gInternalCalls.Get();
    if (table == nullptr)
    {
        char message[512];
        std::snprintf(message, sizeof(message), "RegisterInternalCall: '%.400s' registered before the table exists",
                      name);
        ErrorString(message);
        return;
    }
    (*table)[CallName(name)] = function;
}

InternalCallFunction FindInternalCall(const char* name)
{
    InternalCallTable* table = gInternalCalls.Get();
    if (name == nullptr || table == nullptr)
        return nullptr;
    auto found = table->find(std::string_view(name));
    return found != table->end() ? found->second : nullptr;
}
