// The texts of a combined GLSL program's stages: the "#ifdef VERTEX" ... "#endif" style blocks cut out of it
// with the shared text in front, and the default float precision an ES 2.0 fragment text needs.
#pragma once

#include <string>

/// Fills `texts` by stage (1 vertex, 2 fragment, 3 geometry, 4 hull, 5 domain; 0 unused): vertex and fragment
/// are the shared text followed by their block; the others only when their block is longer than two
/// characters, else the block alone. Every text is trimmed of spaces, line ends and tabs.
void CutGlslStages(const std::string& source, std::string texts[6]);

/// An ES 2.0 fragment text with a default float precision: "precision highp float;\n" (or mediump) after its
/// leading white space and "#" lines when it states none.
std::string AddDefaultFragmentPrecision(const std::string& text, bool highp);

/// Works around a texture-LOD extension that fails cube lookups with an explicit level or gradients: every
/// "textureCubeLodEXT" becomes "textureCubeLod" (the suffix overwritten with spaces) and every
/// "textureCubeGradEXT" "textureCubeGradARB", so the text keeps its length. False, with the text unchanged,
/// when it has neither.
bool RewriteCubeLodLookups(std::string& text);
