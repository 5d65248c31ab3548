#include "ScriptingAPI/Analytics/AnalyticsSupport.h"

#include <chrono>
#include <cstring>

#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Library/StringLibrary.h"

namespace QuarnEngine::AnalyticsSupport
{
int64_t NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string Utf8(tollan::String* text)
{
    return text != nullptr ? tollan::StringToUTF8(text) : std::string();
}

bool IsEmpty(tollan::String* text)
{
    return text == nullptr || tollan::GetStringLength(text) == 0;
}

tollan::String* Str(const char* text)
{
    return tollan::NewString(text);
}

tollan::Object* BoxBool(bool value)
{
    return tollan::Box(tollan::GetCoreClasses().boolean, &value);
}

tollan::Object* BoxInt(int32_t value)
{
    return tollan::Box(tollan::GetCoreClasses().int32, &value);
}

tollan::Object* BoxLong(int64_t value)
{
    return tollan::Box(tollan::GetCoreClasses().int64, &value);
}

bool ValuesEqual(tollan::Object* a, tollan::Object* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    if (a->klass != b->klass)
        return false;
    if (a->klass == tollan::GetCoreClasses().string)
        return tollan::StringsEqual(static_cast<tollan::String*>(a), static_cast<tollan::String*>(b));
    if (tollan::IsClassValueType(a->klass))
        return std::memcmp(tollan::Unbox(a), tollan::Unbox(b), size_t(tollan::GetClassValueSize(a->klass))) == 0;
    return a == b;
}
} // namespace QuarnEngine::AnalyticsSupport
