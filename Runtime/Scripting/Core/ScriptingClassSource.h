// The scripting manager's answers that the bridge relies on: managed classes by name, the managed class of
// a native class ID and the images of the loaded assemblies. The manager installs its source once its
// assemblies are loaded and its class table is built, and removes it when it goes away; test programs
// install one over their test image. Without a source no class is found and no wrapper can be made.
#pragma once

#include <cstdint>

#include "Runtime/Objects/Registry/ObjectTypes.h"
#include "Runtime/Objects/Services/ScriptingTypes.h"

struct ScriptingClassSource
{
    /// The class of that namespace and name: the core library first, then each loaded assembly in load
    /// order; null when none has it.
    ScriptingClassPtr (*findClass)(const char* nameSpace, const char* name);
    /// The managed class of a registered native class ID (the nearest base's class when the ID has none of
    /// its own); null when none.
    ScriptingClassPtr (*classForClassID)(ClassIDType classID);
    /// The image of loaded assembly `index` (0 is the first); null outside the list or for an assembly that
    /// did not open.
    ScriptingImagePtr (*assemblyImage)(int32_t index);
};

/// Installs the source (null removes it). The record must stay valid while installed. Set on the main
/// thread before scripts run; read from any thread.
void SetScriptingClassSource(const ScriptingClassSource* source);
/// The installed source; null when none.
const ScriptingClassSource* GetScriptingClassSource();

/// The source's answers; null without a source or without that entry.
ScriptingClassPtr FindClassFromScriptingSource(const char* nameSpace, const char* name);
ScriptingClassPtr ScriptingClassForClassID(ClassIDType classID);
ScriptingImagePtr GetScriptingAssemblyImage(int32_t index);
