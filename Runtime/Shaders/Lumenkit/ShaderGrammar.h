// The shader grammar driven by the scanner's tokens.
#pragma once

#include <cstdint>

/// Parses `Shader "name" { ... }` from the scanner's tokens into the process-wide parse values: sets
/// the current shader name, pushes a copy of the top parse state for every nested block and pops it at
/// the block's end, and records problems in the error set. 0 on success; on a syntax error the states
/// of the blocks still open stay on the stack.
int32_t ParseShaderGrammar();
