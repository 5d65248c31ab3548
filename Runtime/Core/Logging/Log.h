// The log sink entry: every engine diagnostic goes through LogMessageWithContext.
#pragma once

#include <cstdint>
#include <string>

/// Mode bits given by callers; the sink derives log type and console level from them.
enum LogMode : int32_t
{
    kLogModeError = 0x1,
    kLogModeAssert = 0x2,
    kLogModeLog = 0x4,
    kLogModeFatal = 0x10,
    kLogModeAssetImportError = 0x40,
    kLogModeAssetImportWarning = 0x80,
    kLogModeScriptingError = 0x100,
    kLogModeScriptingWarning = 0x200,
    kLogModeScriptingLog = 0x400,
    kLogModeScriptCompileError = 0x800,
    kLogModeScriptCompileWarning = 0x1000,
    kLogModeStickyError = 0x2000,
    kLogModeDontExtractStacktrace = 0x4000,
    kLogModeDontPreprocessCondition = 0x8000,
    kLogModeScriptingException = 0x20000,
    kLogModeNoStacktrace = 0x40000,
    kLogModeGraphCompileError = 0x100000,
    kLogModeScriptingAssertion = 0x200000,

    kLogModeAllocatorError = 0x11,
    kLogModeOutOfMemory = 0x8011,
};

/// Log type handed to the log callbacks.
enum LogType : int32_t
{
    kLogTypeError = 0,
    kLogTypeAssert = 1,
    kLogTypeWarning = 2,
    kLogTypeLog = 3,
    kLogTypeException = 4,
};

/// Composes, classifies, dispatches and prints one message. `instanceID` names the object concerned (0: none).
void LogMessageWithContext(const char* message, int32_t errorNumber, const char* file, int32_t line, int32_t mode,
                           int32_t instanceID, int64_t reserved1, int64_t reserved2);

inline void LogMessageAt(const char* message, int32_t line, int32_t mode, int32_t instanceID = 0)
{
    LogMessageWithContext(message, 0, "", line, mode, instanceID, 0, 0);
}
inline void LogMessageAt(const std::string& message, int32_t line, int32_t mode, int32_t instanceID = 0)
{
    LogMessageWithContext(message.c_str(), 0, "", line, mode, instanceID, 0, 0);
}

// The reporting convention: text, empty file, the reporting site's line, the mode, the object's ID.
#define ErrorString(text) LogMessageAt((text), __LINE__, kLogModeError)
#define ErrorStringObject(text, instanceID) LogMessageAt((text), __LINE__, kLogModeError, (instanceID))
#define WarningString(text) LogMessageAt((text), __LINE__, kLogModeScriptingWarning)
#define WarningStringObject(text, instanceID) LogMessageAt((text), __LINE__, kLogModeScriptingWarning, (instanceID))
#define LogString(text) LogMessageAt((text), __LINE__, kLogModeLog)
