// The bindings of the managed Shader class that need no shader object: property numbers from names.
#pragma once

#include <cstdint>

#include "Runtime/Objects/Services/ScriptingTypes.h"

/// The shader property number of a managed name: -1 for a null string, else the interned number of its
/// UTF-8 text (built-in names carry their table index).
int32_t PropertyNameToID(ScriptingStringPtr name);

/// Registers "QuarnEngine.Shader::PropertyToID".
void RegisterShaderBindings();
