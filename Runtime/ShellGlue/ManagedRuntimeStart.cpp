/*
 * Starts the managed runtime unless one is running, and remembers who started it so that stopping
 * leaves a runtime begun elsewhere alone.
 */
#include "Runtime/ShellGlue/ManagedRuntimeStart.h"

#include "Platform/Tollan/Runtime.h"
#include "Runtime/Scripting/Core/ScriptingRuntime.h"

namespace
{
bool gStartedHere = false;
} // namespace

bool StartManagedRuntime(const char* managedFolder)
{
    if (tollan::IsRuntimeRunning())
        return true;
    const char* const arguments[] = {""};
    const char* folder = managedFolder != nullptr ? managedFolder : "";
    if (!InitializeScriptingRuntime(folder, folder, 1, arguments) || !tollan::IsRuntimeRunning())
        return false;
    // Set after the start has succeeded, so a failed start leaves nothing for StopManagedRuntime
    // to do.
    gStartedHere = true;
    return true;
}

void StopManagedRuntime()
{
    if (!gStartedHere)
        return;
    gStartedHere = false;
    CleanupScriptingRuntime();
}
