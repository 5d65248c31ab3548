// The one entry that parses a shader text: sets up the process-wide parse values, runs scanner and
// grammar over the text and takes everything down again.
#pragma once

#include <cstddef>
#include <cstdint>

class ShaderErrors;

namespace Lumenkit
{
struct ParserShader;

/// Parses `length` bytes of `text` (a leading UTF-8 byte-order mark is skipped) for `targetPlatform`,
/// recording problems in `errors`. The result is allocated under label 19 ("Shader"); the caller
/// destroys it and frees it with that label. Null when the parse failed. Not reentrant: one parse at a
/// time in the process.
ParserShader* ParseShaderText(const char* text, size_t length, int32_t targetPlatform, ShaderErrors* errors);

/// Destroys a result of ParseShaderText and frees it under label 19; null is ignored.
void DestroyParserShader(ParserShader* shader);
} // namespace Lumenkit
