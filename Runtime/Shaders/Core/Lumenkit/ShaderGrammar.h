// The shader grammar: reads the scanner's tokens into the parse tree under construction.
#pragma once

#include <cstdint>

namespace Lumenkit
{
/// Maximum depth of the grammar's stack; deeper nesting fails with "memory exhausted".
inline constexpr int32_t kMaxShaderGrammarDepth = 10000;

/// Parses one shader definition from the scanner into the process-wide tree, using the parse-state stack
/// for inherited render state. 0 on success; 1 when a token no rule accepts, or the stack limit, ended it
/// (recorded as "Parse error: ..."). States of blocks still open stay on the stack.
int32_t ParseShaderGrammar();
} // namespace Lumenkit
