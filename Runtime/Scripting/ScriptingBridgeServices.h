// The scripting layer's answers to the object model: GC handles, managed classes, scripts and script
// components, the add-component rules of script classes and the managed heap scan, through the bridge.
#pragma once

#include "Runtime/Objects/Services/ScriptingServices.h"

/// Installs the bridge's answers as the object model's scripting services (for the life of the process).
void InstallScriptingBridgeServices();
