/*
 * Supplies system and processor descriptions as plain values, with a fallback text for an unknown
 * processor.
 */
#include "Runtime/ShellGlue/Services/DeviceTexts.h"

#include <sys/utsname.h>

#include "Runtime/ShellGlue/DeviceQueries.h"

std::string GetOperatingSystemText()
{
    return GetSystemName() + " " + GetSystemVersion();
}

int GetProcessorFrequency()
{
    return 0;
}

std::string ProcessorTypeOfMachine(const char* machine)
{
    return machine != nullptr && machine[0] != '\0' ? std::string(machine) : std::string("UNKNOWN");
}

std::string GetProcessorTypeText()
{
    static const std::string s_Type = [] {
        utsname name{};
        // A failed uname passes null, which becomes "UNKNOWN" and is then kept for the life of the
        // process.
        return ProcessorTypeOfMachine(uname(&name) == 0 ? name.machine : nullptr);
    }();
    return s_Type;
}
