// Shaders for GL tests written as shader text: stored the way the data builder stores one (the text with its
// programs' blob) and read back, so the device compiles their programs; and a sky pass to write them with.
#pragma once

#include <string>

class Shader;

/// The shader of `text` after a store and a read (null when no shader object can be made; a failure to store
/// or read is a test failure). The caller deletes it.
Shader* StoredShaderFromText(const std::string& text);
/// One pass without culling or depth writes whose fragment runs `fragment` (statements setting the vec4
/// `colour`), with the normalised object-space position in `dir` and `_WorldSpaceLightPos0` and `_LightColor0`
/// bound; its vertex program holds both stages.
std::string TestSkyPass(const std::string& fragment);
