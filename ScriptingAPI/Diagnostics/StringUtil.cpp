// StringUtil.Format: composite formatting over an argument array.
#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/ArrayRef.h"
#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/Library/StringLibrary.h"
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
tollan::String* StringUtil::Format(tollan::String* format, tollan::ArrayRef<tollan::Object*> args)
{
    if (format == nullptr)
        tollan::RaiseException(tollan::CreateCoreException("ArgumentNullException", "format"));
    const int64_t count = args ? args.Length() : 0;
    auto* values = count > 0 ? static_cast<tollan::Object* const*>(tollan::GetArrayData(args.Get())) : nullptr;
    // A malformed format raises System.FormatException into the caller.
    return tollan::FormatString(format, values, static_cast<int32_t>(count));
}
} // namespace QuarnEngine
