// The process-wide values one shader parse works on: the scanner and the grammar take no arguments and
// read and write these. Only one parse may run at a time.
#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/LabelledString.h"

class ShaderErrors;
class StackAllocator;

namespace Lumenkit
{
struct ParserShader;
struct ParserShaderState;

/// The graphics platform whose programs the shader is parsed for.
extern int32_t gParseTargetPlatform;
/// The caller's error set; null outside a parse.
extern ShaderErrors* gParseErrors;
/// The result under construction; null outside a parse.
extern ParserShader* gParseResult;
/// The arena of token strings; null outside a parse.
extern StackAllocator* gParseStrings;

/// The current shader's name: set when the parser reads it, kept after the parse.
LabelledString& GetCurrentShaderName();
} // namespace Lumenkit

/// Appends a state to the parse-state stack; false (logged) when memory ran out and it was not added.
bool PushParserShaderState(Lumenkit::ParserShaderState* state);
/// Removes and returns the top state; null when the stack is empty.
Lumenkit::ParserShaderState* PopParserShaderState();
/// The top state without removing it; null when the stack is empty.
Lumenkit::ParserShaderState* TopParserShaderState();
int32_t GetParserShaderStateCount();
/// Frees the stack's storage and leaves it empty.
void ReleaseParserShaderStateStack();
