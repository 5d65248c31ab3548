/*
 * Converts doubles to int32 with defined results at the edges, raises the managed index exception,
 * and turns float arrays into managed text by boxing them for StringUtil::Format.
 */
#include "ScriptingAPI/Math/ValueSupport.h"

#include <cmath>
#include <limits>

#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/ArrayRef.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/Object.h"
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
int32_t SaturatingToInt(double value)
{
    // NaN must leave first: both range tests below are false for it, and casting it would be
    // undefined.
    if (value != value)
        return 0;
    if (value <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    if (value >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    // Only values strictly inside the int32 range get here; the cast drops the fraction, so -2.9
    // gives -2.
    return static_cast<int32_t>(value);
}

void RaiseIndexOutOfRange(const char* message)
{
    tollan::RaiseException(tollan::CreateCoreException("IndexOutOfRangeException", message));
}

tollan::String* FormatFloats(const char* format, const float* values, int32_t count)
{
    const tollan::CoreClasses& core = tollan::GetCoreClasses();
    tollan::ArrayRef<tollan::Object*> arguments = tollan::ArrayRef<tollan::Object*>::New(count);
    for (int32_t i = 0; i < count; ++i)
        arguments[i] = tollan::Box(core.single, &values[i]);
    return StringUtil::Format(tollan::NewString(format), arguments);
}
} // namespace QuarnEngine
