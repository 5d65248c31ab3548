// The scripting layer's answers to the object model: GC handles, managed classes, scripts and script
// components, the add-component rules of script classes and the managed heap scan, through the bridge; and
// the rect transforms' call that lets scripts reapply their driven properties.
#pragma once

#include "Runtime/Objects/Services/ScriptingServices.h"

/// Installs the bridge's answers as the object model's scripting services, and the managed
/// RectTransform.SendReapplyDrivenProperties as the rect transforms' reapply call (for the life of the
/// process).
void InstallScriptingBridgeServices();
