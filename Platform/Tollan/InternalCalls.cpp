#include "Platform/Tollan/InternalCalls.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>

#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/Internal/Exceptions.h"
#include "Platform/Tollan/Log.h"

namespace tollan
{
namespace
{
struct CallTable
{
    std::shared_mutex mutex;
    std::unordered_map<std::string, InternalCallFunction> functions;
};

CallTable& Table()
{
    static CallTable* table = new CallTable;
    return *table;
}
} // namespace

void RegisterInternalCall(const char* name, InternalCallFunction function)
{
    if (name == nullptr || name[0] == '\0' || function == nullptr)
    {
        LogError("internal call \"%s\" refused: it needs a name and a function", name != nullptr ? name : "(null)");
        return;
    }
    CallTable& table = Table();
    std::unique_lock<std::shared_mutex> lock(table.mutex);
    table.functions[name] = function;
}

std::vector<std::string> GetInternalCallNames()
{
    CallTable& table = Table();
    std::vector<std::string> names;
    {
        std::shared_lock<std::shared_mutex> lock(table.mutex);
        for (const auto& entry : table.functions)
            names.push_back(entry.first);
    }
    std::sort(names.begin(), names.end());
    return names;
}

InternalCallFunction FindInternalCallExact(const char* name)
{
    if (name == nullptr)
        return nullptr;
    CallTable& table = Table();
    std::shared_lock<std::shared_mutex> lock(table.mutex);
    const auto found = table.functions.find(name);
    return found != table.functions.end() ? found->second : nullptr;
}

InternalCallFunction FindInternalCall(const char* name)
{
    if (name == nullptr)
        return nullptr;
    CallTable& table = Table();
    std::shared_lock<std::shared_mutex> lock(table.mutex);
    auto found = table.functions.find(name);
    if (found != table.functions.end())
        return found->second;
    const char* parenthesis = std::strchr(name, '(');
    if (parenthesis == nullptr)
        return nullptr;
    found = table.functions.find(std::string(name, static_cast<size_t>(parenthesis - name)));
    return found != table.functions.end() ? found->second : nullptr;
}
void RaiseMissingInternalCall(const char* name)
{
    RaiseException(NewCoreException(GetCoreClasses().missingMethodException, "The internal call %s is not registered.",
                                    name != nullptr ? name : "(null)"));
}
} // namespace tollan
