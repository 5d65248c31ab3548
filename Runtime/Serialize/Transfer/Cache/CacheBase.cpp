/*
 * Supplies the default answer of block sources and sinks that have no memory to expose, and the
 * corruption message that the block readers share. Callers of GetAddressOfMemory have to be ready
 * for null.
 */
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Serialize/Transfer/Cache/CacheReaderBase.h"
#include "Runtime/Serialize/Transfer/Cache/CacheWriterBase.h"
#include "Runtime/Serialize/Transfer/Cache/CorruptionReport.h"

void* CacheReaderBase::GetAddressOfMemory()
{
    ErrorString("GetAddressOfMemory called on CacheReaderBase which does not support it");
    return nullptr;
}

void* CacheWriterBase::GetAddressOfMemory()
{
    ErrorString("GetAddressOfMemory called on CacheWriterBase which does not support it");
    return nullptr;
}

// Only logs; a caller that must stop reading records the failure itself, as CachedReader does with
// Fail after each report.
void ReportCorruptedFile(const char* pathName)
{
    // An error that skips condition preprocessing and carries the fatal bit, yet the program goes on.
    constexpr int32_t kCorruptionLogMode = kLogModeDontPreprocessCondition | kLogModeFatal | kLogModeError;
    const std::string message = FormatString(
        "The file '%s' is corrupted! Remove it and launch quarn again!\n[Position out of bounds!]",
        pathName != nullptr ? pathName : "");
    LogMessageWithContext(message.c_str(), 0, "", __LINE__, kCorruptionLogMode, 0, 0, 0);
}
