// The one entry that parses a shader text: sets up the process-wide parse values, runs scanner and
// grammar over the text and takes everything down again.
#pragma once

#include <cstddef>
#include <cstdint>

class ShaderErrors;

namespace Lumenkit
{
struct ParsedShader;

/// Parses `length` bytes of `text` (a leading UTF-8 byte-order mark is skipped) for the renderer
/// `rendererType`, whose sub-programs it keeps, recording problems in `errors`. The tree is allocated under
/// label 19 ("Shader"); the caller destroys it with DestroyParsedShader. Null when the grammar failed. Not
/// reentrant: one parse at a time in the process.
ParsedShader* ParseShaderText(const char* text, size_t length, int32_t rendererType, ShaderErrors& errors);

/// Destroys a result of ParseShaderText and frees it under label 19; null is ignored.
void DestroyParsedShader(ParsedShader* shader);
} // namespace Lumenkit
