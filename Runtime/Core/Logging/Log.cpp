// Bootstrap sink; replaced by the full log sink.
#include "Runtime/Core/Logging/Log.h"

#include <cstdio>

void LogMessageWithContext(const char* message, int32_t errorNumber, const char* file, int32_t line, int32_t mode,
                           int32_t instanceID, int64_t, int64_t)
{
    std::printf("%s\n", message);
}
