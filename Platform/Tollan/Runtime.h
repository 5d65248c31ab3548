// Start and stop of the runtime, and the settings handed over before it starts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tollan
{
class Domain;

/// What happens to an exception nobody catches (one raised by a finalizer): the current domain's
/// unhandled-exception handlers get it on the raising thread (without handlers it is logged); then policy 0
/// goes on (the start value) and any other value ends the process.
void SetUnhandledExceptionPolicy(int32_t policy);
int32_t GetUnhandledExceptionPolicy();
/// True while the calling thread runs a finalizer.
bool IsRunningFinalizer();

/// Keeps a copy of the program's arguments (null entries become "").
void SetCommandLineArguments(int argc, const char* const* argv);
const std::vector<std::string>& GetCommandLineArguments();

/// The configuration and data folders the host hands over (null: "").
void SetConfigFolder(const char* folder);
void SetDataFolder(const char* folder);
const std::string& GetConfigFolder();
const std::string& GetDataFolder();

/// Starts the runtime: loads the core library "mscorlib.dll", makes the root domain of that name and attaches
/// the calling thread, which becomes the main thread. Null when it runs already or the name is null.
Domain* InitRuntime(const char* rootDomainName);
/// Runs the pending finalizers, detaches the calling thread and drops the domain. Registered metadata stays,
/// so the runtime can be started again. Only the main thread may call it.
void ShutdownRuntime();
bool IsRuntimeRunning();
} // namespace tollan
