// Start and stop of the managed runtime for the engine, and the opening of assemblies in its domain.
#pragma once

#include "Runtime/Objects/Services/ScriptingTypes.h"

/// Root-domain name the runtime starts with.
inline constexpr const char* kScriptingRootDomainName = "TOLLAN Root Domain";

/// Runs the program's module registration (the one-time setup of the engine lifecycle lists), so the modules'
/// internal calls are in the table, and registers every internal call; then sets the unhandled-exception policy 0, hands over the program's
/// arguments, sets the configuration and data folders and starts the runtime with its root domain (loading
/// the core library and attaching the calling thread, which becomes the scripting main thread). True.
bool InitializeScriptingRuntime(const char* configFolder, const char* dataFolder, int argc, const char* const* argv);
/// Removes the managed log hook, then shuts the runtime down.
void CleanupScriptingRuntime();

/// The image of the assembly of that file name opened in the domain; null when the domain or the name is
/// null or empty, or no assembly of that name exists.
ScriptingImagePtr OpenScriptingAssemblyImage(ScriptingDomainPtr domain, const char* fileName);
