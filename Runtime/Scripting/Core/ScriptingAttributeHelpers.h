// Component rules that script classes declare with attributes, asked of the engine API's attribute helper.
#pragma once

#include "Runtime/Objects/Services/ScriptingTypes.h"

/// The class, among the script class and its bases, whose attributes forbid a second component of it on
/// one game object; null when none (and without a managed runtime).
ScriptingClassPtr GetParentTypeDisallowingMultipleInclusion(ScriptingClassPtr scriptClass);
/// The managed array of System.Type objects the script class's attributes require beside it; null when none.
ScriptingArrayPtr GetRequiredComponents(ScriptingClassPtr scriptClass);
