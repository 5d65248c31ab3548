// Process command line: the stored arguments, the boot switches read from them and switch queries.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Containers/LabelledString.h"

/// Stores the process's arguments (the vector itself, not a copy: it must outlive every query) and reads the
/// boot switches "-batchmode", "-automated", "-runNativeTests" and "-stackTraceLogType <value>".
/// A negative count or a null vector with a positive count is logged and stored as an empty command line.
void InitCommandLine(int32_t count, const char* const* vector);

/// True when some argument, the program name included, equals "-" + name ignoring ASCII case.
bool HasCommandLineArgument(const char* name);
/// The arguments after the first match of "-" + name, up to the next argument beginning with "-".
std::vector<LabelledString> GetCommandLineArgumentValues(const char* name);
/// The first of GetCommandLineArgumentValues, or an empty string.
LabelledString GetCommandLineArgumentValue(const char* name);

/// Neither batch mode nor automated was given.
bool IsHumanControllingUs();
/// "-runNativeTests" was given.
bool IsRunningNativeTests();
