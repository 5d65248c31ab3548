// The logged-once set: an ordered set in label-69 memory, held by the runtime static "LogMessages".
#include "Runtime/Core/Logging/LogMessageOnce.h"

#include <new>
#include <set>
#include <string>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/STLAllocator.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Statics/RuntimeStatic.h"

namespace
{
using UtilityString = basic_labelled_string<kMemUtility>;

struct LoggedOnceEntry
{
    UtilityString message;
    int32_t mode;
    int32_t instanceID;
};

/// Key for lookups without copying the text.
struct LoggedOnceKey
{
    std::string_view message;
    int32_t mode;
    int32_t instanceID;
};

/// Orders by instance ID, then mode, then the message bytes (the shorter first when one is a prefix).
struct LoggedOnceLess
{
    using is_transparent = void;

    template <typename A, typename B> bool operator()(const A& a, const B& b) const
    {
        if (a.instanceID != b.instanceID)
            return a.instanceID < b.instanceID;
        if (a.mode != b.mode)
            return a.mode < b.mode;
        return std::string_view(a.message.data(), a.message.size()) <
               std::string_view(b.message.data(), b.message.size());
    }
};

using LoggedOnceSet = std::set<LoggedOnceEntry, LoggedOnceLess, stl_allocator<LoggedOnceEntry, kMemUtility, 16>>;

RuntimeStatic<LoggedOnceSet> s_LogMessages(kMemUtility, "Logging", "LogMessages", kRuntimeStaticCreateAtStartup, 0, 16);
} // namespace

void LogMessageOnce(std::string_view message, int32_t mode, int32_t instanceID)
{
    if (LoggedOnceSet* set = s_LogMessages.Get())
    {
        const LoggedOnceKey key{message, mode, instanceID};
        if (set->find(key) != set->end())
            return;
        try
        {
            set->insert(LoggedOnceEntry{UtilityString(message.data(), message.size()), mode, instanceID});
        }
        catch (const std::bad_alloc&)
        {
            // Out of memory: the message is still logged, it may just repeat.
        }
    }
    // Logged from a copy of its own: a log callback may clear the set meanwhile.
    const std::string text(message);
    LogMessageWithContext(text.c_str(), 0, "", 0, mode, instanceID, 0, 0);
}

void ClearLoggedOnceMessages()
{
    if (LoggedOnceSet* set = s_LogMessages.Get())
        set->clear();
}
