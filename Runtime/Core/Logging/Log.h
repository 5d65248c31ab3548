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
/// The two reserved values are passed as 0 and ignored.
void LogMessageWithContext(const char* message, int32_t errorNumber, const char* file, int32_t line, int32_t mode,
                           int32_t instanceID, int64_t reserved1, int64_t reserved2);

/// Called by LogMessageWithContext before dispatch: may fill both stack-trace texts and change file and line.
using LogPreprocessHook = void (*)(const char* message, std::string& stackTrace, std::string& consoleStackTrace,
                                   int32_t errorNumber, std::string& file, int32_t& line, int32_t mode,
                                   int32_t instanceID);

/// Installs the preprocess hook; null removes it.
void SetLogPreprocessHook(LogPreprocessHook hook);

/// Stack-trace setting: 0 none, 1 script stack traces (the start value), 2 full. Only "is it 0" matters here.
void SetLogStackTracesEnabled(int32_t setting);
int32_t GetLogStackTracesSetting();

/// Second half of LogMessageWithContext: classifies the message, calls the log callbacks and prints it.
/// A message raised while the same thread is already dispatching one is dropped.
void DispatchLogMessage(const char* message, const char* stackTrace, const char* consoleStackTrace, int32_t errorNumber,
                        const char* file, int32_t line, int32_t mode, int32_t instanceID, int64_t reserved1,
                        int64_t reserved2);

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
