// The well-known managed classes of the engine assembly, resolved by name once the managed runtime has
// loaded it.
#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"

/// Managed classes engine code outside the scripting layer refers to; null while not resolved.
struct CommonScriptingClasses
{
    /// "QuarnEngine.MonoBehaviour", the base of every script component class.
    ScriptingClassPtr monoBehaviour = nullptr;
};

/// The record; every entry is null while no managed runtime runs.
const CommonScriptingClasses& GetCommonScriptingClasses();
