// The bindings the behaviours call every frame: the managed Time, Input, Gyroscope, Random, Debug,
// DebugLogHandler and UnhandledExceptionHandler classes. All are static.
#pragma once

#include <cstdint>

/// Registers every binding of the family.
void RegisterTimeAndInputBindings();

// The family's parts, one file each; RegisterTimeAndInputBindings calls them all.
void RegisterTimeBindings();
void RegisterInputBindings();
void RegisterRandomBindings();
void RegisterDebugBindings();

/// The log flags of a script log call by its managed log type (0 error, 1 assert, 2 warning, 3 log,
/// 4 exception; others as assert).
int32_t ScriptLogFlagsForLogType(int32_t logType);
