// DeviceTexts: the device and system texts the scripts read, from the kernel's names (uname) and the host
// name, each worked out once.
#pragma once

#include <string>

/// "%s %s" of the system name and the system version.
std::string GetOperatingSystemText();
/// The processor architecture the kernel names (its machine field), or "UNKNOWN" when it gives none.
std::string GetProcessorTypeText();
/// Always 0: the platform does not tell the processor's frequency.
int GetProcessorFrequency();
/// The processor architecture of a kernel machine name; "UNKNOWN" for an empty one.
std::string ProcessorTypeOfMachine(const char* machine);
