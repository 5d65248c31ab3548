// The start of the managed runtime for the player, over the bundle's managed folder.
#pragma once

/// Registers every internal call and starts the runtime with one empty argument and its configuration and
/// data folders both `managedFolder`. A runtime that runs already (started by the process before) is kept.
/// False when the runtime could not start.
bool StartManagedRuntime(const char* managedFolder);
/// Stops the runtime when StartManagedRuntime started it.
void StopManagedRuntime();
