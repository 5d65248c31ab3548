/*
 * Sorts the kit's reports by error code and passes those worth keeping to the engine log, with
 * empty strings standing in for a null message or file name.
 */
#include "Runtime/Physics/Glue/ErrorStream.h"

#include "Runtime/Core/Logging/Log.h"

void ErrorStream::ReportError(PhysicsKit::ErrorCode code, const char* message, const char* file, int line)
{
    using PhysicsKit::ErrorCode;
    if (code == ErrorCode::DebugWarning || code == ErrorCode::PerfWarning)
        return;
    const char* text = message != nullptr ? message : "";
    if (code == ErrorCode::DebugInfo)
        LogMessageWithContext(text, 0, "", 0, kLogModeLog, 0, 0, 0);
    LogMessageWithContext(text, 0, file != nullptr ? file : "", line, kLogModeError, 0, 0, 0);
}
