// The materials the lighting's own draws (flares, halos) make of a built-in shader: found by name through the
// script mapper, or among the built-in resources when the player's shader list does not name it.
#pragma once

#include "Runtime/Serialize/Transfer/References/ObjectIdentity.h"

/// A material of the shader `name` (built-in file `file`) with hide flags 61; kInstanceIDNone when the shader
/// is missing.
InstanceID CreateInternalShaderMaterial(const char* name, const char* file);
