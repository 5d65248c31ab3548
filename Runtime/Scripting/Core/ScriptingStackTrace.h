// Managed stack traces in the log: the engine API's postprocessing of a trace, and the log hook that gives
// every main-thread log message the managed stack it was raised from.
#pragma once

#include <cstdint>
#include <string>

/// Runs the engine API's "StackTraceUtility.PostprocessStacktrace" on the text into `processed` (which is
/// left untouched when the method is missing or raises). The first call for each set of loaded classes first
/// hands the project folder to "StackTraceUtility.SetProjectFolder".
void PostprocessScriptingStackTrace(const std::string& text, std::string& processed);

/// The log preprocess hook: on the main thread, attached to the runtime, for messages without the
/// no-stack-trace mode bit, fills the raw trace from "StackTraceUtility.ExtractStackTrace" (followed by
/// "\n[file line N]" unless the mode carries the don't-extract bit) and the processed trace from it.
/// Reports its own failures to the console only, so logging never recurses.
void LogStackTraceHook(const char* message, std::string& processedStackTrace, std::string& rawStackTrace,
                       int32_t errorNumber, std::string& file, int32_t& line, int32_t mode, int32_t instanceID);
