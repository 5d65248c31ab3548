// DefaultResourcesWriter: writes "<bundle>/Data/quarn default resources", the engine's built-in resources the
// player's scenes draw with: the built-in shaders read from their texts in the source tree, each stored with
// the program blob of its GLSL sub-programs under the local ID the built-in resource table gives its name, and
// the built-in materials on them ("Sprites-Default.mat"), the built-in font "Arial.ttf" (the system's
// DejaVu Sans as a dynamic font, its glyph texture and its material on the text shader) and the built-in GUI
// skin. The class registry and the persistent manager must be up; the skin needs the managed runtime.
#pragma once

#include <cstdint>

#include "Runtime/Serialize/Transfer/References/ObjectIdentity.h"

class BuiltinResourceManager;

/// False (with a logged error) when a text is missing or does not parse, or when the file cannot be written.
bool WriteDefaultResources(const char* bundlePath, const char* sourceRoot);

/// The local ID the built-in resource table gives `name` of `classID`; 0 when it has no such row.
int64_t BuiltinLocalID(const BuiltinResourceManager& builtins, ClassIDType classID, const char* name);
