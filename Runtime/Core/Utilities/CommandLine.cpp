// Process command line: stores the platform's argument vector and answers switch queries against it.
#include "Runtime/Core/Utilities/CommandLine.h"

#include <cstring>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Utilities/Word.h"

// Answers questions about the process's arguments by scanning a borrowed argument vector held in
// file-level statics. InitCommandLine has to run first: until then the vector is empty and every
// query finds nothing. It also caches three switches as flags, which later calls return without a
// new scan. Entries here must stay in the order of the EngineSwitch enumerators, because the
// enum-based queries use the enumerator as an index. CheckEngineSwitches is separate: it validates
// the vector passed to it and leaves the stored state alone.
const EngineSwitchInfo kEngineSwitches[kEngineSwitchCount] = {
    {"batchmode", false, "runs without anyone at the controls"},
    {"automated", false, "runs under automation"},
    {"runNativeTests", false, "runs the engine's native tests"},
    {"stackTraceLogType", true, "None, ScriptOnly or Full: the stack traces logged with messages"},
    {"no-extensions", false, "uses no OpenGL ES extension"},
    {"force-clamped", false, "limits the OpenGL ES device to the clamped feature set"},
    {"force-desktop-glcontext", false, "treats the GL context as a desktop one"},
};

namespace
{
int32_t s_ArgumentCount = 0;
const char* const* s_Arguments = nullptr;
// This flag and the two below are snapshots taken by InitCommandLine; they change only when it
// runs again.
bool s_BatchMode = false;
bool s_Automated = false;
bool s_RunningNativeTests = false;

/// Index of the first argument equal to "-" + name ignoring ASCII case, or -1.
int32_t FindSwitch(const char* name)
{
    if (name == nullptr)
        return -1;
    for (int32_t i = 0; i < s_ArgumentCount; ++i)
    {
        const char* argument = s_Arguments[i];
        // Testing for "-" first guarantees a character to step over, so argument + 1 is at worst
        // an empty string. Null entries are skipped.
        if (argument != nullptr && argument[0] == '-' && StrICmp(argument + 1, name) == 0)
            return i;
    }
    return -1;
}

/// The argument right after the first match of "-" + name when it is a value, else null.
const char* FirstValue(const char* name)
{
    int32_t index = FindSwitch(name);
    // A switch in last place has no following argument to read.
    if (index < 0 || index + 1 >= s_ArgumentCount)
        return nullptr;
    const char* argument = s_Arguments[index + 1];
    // A word starting with "-" counts as the next switch, so a value such as "-5" cannot be passed
    // this way.
    return argument != nullptr && argument[0] != '-' ? argument : nullptr;
}

/// Applies the value of "-stackTraceLogType"; values are compared exactly, unknown ones leave the setting alone.
/// Allocates nothing, so the command line can be read before the memory manager starts.
void ReadStackTraceLogType()
{
    const char* value = FirstValue(kEngineSwitches[kSwitchStackTraceLogType].name);
    if (value == nullptr)
        return;
    if (std::strcmp(value, "None") == 0)
        SetLogStackTracesEnabled(0);
    else if (std::strcmp(value, "ScriptOnly") == 0)
        SetLogStackTracesEnabled(1);
    else if (std::strcmp(value, "Full") == 0)
        SetLogStackTracesEnabled(2);
}
} // namespace

void InitCommandLine(int32_t count, const char* const* vector)
{
    if (count < 0 || (count > 0 && vector == nullptr))
    {
        ErrorString("InitCommandLine: invalid argument count or vector; the command line is left empty");
        count = 0;
        vector = nullptr;
    }
    // The vector must be stored before the queries below, since they scan these statics.
    s_ArgumentCount = count;
    s_Arguments = vector;

    s_BatchMode = HasCommandLineSwitch(kSwitchBatchMode);
    s_Automated = HasCommandLineSwitch(kSwitchAutomated);
    s_RunningNativeTests = HasCommandLineSwitch(kSwitchRunNativeTests);
    ReadStackTraceLogType();
}

bool HasCommandLineArgument(const char* name)
{
    return FindSwitch(name) >= 0;
}

std::vector<LabelledString> GetCommandLineArgumentValues(const char* name)
{
    std::vector<LabelledString> values;
    int32_t index = FindSwitch(name);
    if (index < 0)
        return values;
    for (int32_t i = index + 1; i < s_ArgumentCount; ++i)
    {
        const char* argument = s_Arguments[i];
        // A null entry ends the values here, whereas FindSwitch passes over it.
        if (argument == nullptr || argument[0] == '-')
            break;
        values.emplace_back(argument);
    }
    return values;
}

LabelledString GetCommandLineArgumentValue(const char* name)
{
    const char* value = FirstValue(name);
    return value != nullptr ? LabelledString(value) : LabelledString();
}

const EngineSwitchInfo* FindEngineSwitch(const char* argument)
{
    if (argument == nullptr || argument[0] != '-')
        return nullptr;
    for (const EngineSwitchInfo& info : kEngineSwitches)
        if (StrICmp(argument + 1, info.name) == 0)
            return &info;
    return nullptr;
}

bool CheckEngineSwitches(int32_t count, const char* const* arguments, std::string& error)
{
    bool valuesAllowed = false;
    // Index 0, the program name, is not checked.
    for (int32_t i = 1; i < count; ++i)
    {
        const char* argument = arguments[i];
        if (argument == nullptr)
            continue;
        if (argument[0] == '-')
        {
            const EngineSwitchInfo* info = FindEngineSwitch(argument);
            if (info == nullptr)
            {
                error = std::string("unknown engine switch ") + argument;
                return false;
            }
            // Holds until the next switch, so any number of values may follow: "-stackTraceLogType
            // Full -batchmode x" accepts "Full" but fails at "x". The value's text itself is not
            // checked.
            valuesAllowed = info->takesValues;
        }
        else if (!valuesAllowed)
        {
            error = std::string("unexpected argument ") + argument;
            return false;
        }
    }
    return true;
}

bool HasCommandLineSwitch(EngineSwitch which)
{
    // The range test comes first because the enumerator indexes the table; kEngineSwitchCount
    // itself is out of range.
    return which >= 0 && which < kEngineSwitchCount && HasCommandLineArgument(kEngineSwitches[which].name);
}

LabelledString GetCommandLineSwitchValue(EngineSwitch which)
{
    if (which < 0 || which >= kEngineSwitchCount)
        return LabelledString();
    return GetCommandLineArgumentValue(kEngineSwitches[which].name);
}

bool IsHumanControllingUs()
{
    return !(s_BatchMode || s_Automated);
}

bool IsRunningNativeTests()
{
    return s_RunningNativeTests;
}
