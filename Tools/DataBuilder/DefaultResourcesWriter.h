// DefaultResourcesWriter: writes "<bundle>/Data/quarn default resources", the engine's built-in resources the
// player's scenes draw with: the built-in shaders read from their texts in the source tree, each stored with
// the program blob of its GLSL sub-programs under the local ID the built-in resource table gives its name, and
// the built-in materials on them ("Sprites-Default.mat"), and the built-in font "Arial.ttf" (the system's
// DejaVu Sans as a dynamic font, its glyph texture and its material on the text shader). The class registry
// and the persistent manager must be up.
#pragma once

/// False (with a logged error) when a text is missing or does not parse, or when the file cannot be written.
bool WriteDefaultResources(const char* bundlePath, const char* sourceRoot);
