// Process command line: the stored arguments, the boot switches read from them and switch queries. Every
// engine switch the engine reads is one entry of kEngineSwitches, which the queries and the program's check
// of its command line both use: a switch is known by adding it there.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Containers/LabelledString.h"

/// The engine switches, each given as "-" + its name.
enum EngineSwitch : int
{
    kSwitchBatchMode,
    kSwitchAutomated,
    kSwitchRunNativeTests,
    kSwitchStackTraceLogType,
    kSwitchNoExtensions,
    kSwitchForceClamped,
    kSwitchForceDesktopGLContext,
    kEngineSwitchCount
};

struct EngineSwitchInfo
{
    const char* name;
    /// Whether the words after it (up to the next "-" word) are its values.
    bool takesValues;
    const char* help;
};
extern const EngineSwitchInfo kEngineSwitches[kEngineSwitchCount];

/// The entry of "-" + name (ASCII case ignored); null for anything else.
const EngineSwitchInfo* FindEngineSwitch(const char* argument);
/// Checks arguments 1 .. count - 1 of a command line: every word beginning with "-" must be a known switch
/// and every other word a value of a switch that takes values. False with the reason in `error`.
bool CheckEngineSwitches(int32_t count, const char* const* arguments, std::string& error);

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

/// The queries of one switch of the table.
bool HasCommandLineSwitch(EngineSwitch which);
LabelledString GetCommandLineSwitchValue(EngineSwitch which);

/// Neither batch mode nor automated was given.
bool IsHumanControllingUs();
/// "-runNativeTests" was given.
bool IsRunningNativeTests();
