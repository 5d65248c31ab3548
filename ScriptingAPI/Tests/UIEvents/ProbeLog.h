// The log the UI event test receivers write: one "<event> <object>" line per call.
#pragma once

#include <string>
#include <vector>

namespace UIEventScripts
{
std::vector<std::string>& ProbeLog();
} // namespace UIEventScripts
