// The process-wide values one shader parse works on: the scanner and the grammar take no arguments and
// read and write these. Only one parse may run at a time.
#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/LabelledString.h"

class ShaderErrors;
class StackAllocator;

namespace Lumenkit
{
struct ParsedShader;
struct ParserState;

/// The renderer whose sub-programs the shader is parsed for.
extern int32_t gParseTargetPlatform;
/// The caller's error set; null outside a parse.
extern ShaderErrors* gParseErrors;
/// The tree under construction; null outside a parse.
extern ParsedShader* gParseResult;
/// The arena of token texts; null outside a parse.
extern StackAllocator* gParseStrings;

/// The current shader's name: set when the parser reads it, kept after the parse.
LabelledString& GetCurrentShaderName();

/// Pushes a copy of `state`; false (logged) when memory ran out.
bool PushParserStateCopy(const ParserState& state);
/// The top state; null when the stack is empty.
ParserState* TopParserState();
int32_t GetParserStateCount();
/// Destroys every state and frees the stack's storage. During a parse the states keep their tags in the
/// arena of the tree being built (gParseResult), so they are released before the tree is destroyed.
void ReleaseParserStates();
} // namespace Lumenkit
