// The shader text scanner: turns the bytes handed to BeginShaderScan into the grammar's tokens, one per call,
// keeping the line number and the start condition that gives context-dependent words their meaning.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Shaders/Core/Lumenkit/ShaderTokens.h"

/// Makes the scanner read `length` bytes of `text` (not copied; it must outlive the scan). A NUL byte ends
/// the input early. Line 1, start condition 0.
void BeginShaderScan(const char* text, size_t length);
/// Forgets the text; the scanner then reads an empty input.
void EndShaderScan();

/// The next token and its value; kTokEnd at the end of the input. Texts are in the parse's string arena
/// (or the temporary heap outside a parse) and go back with ReleaseShaderTokenText.
int32_t ShaderLexer(ShaderTokenValue* value);
/// Gives a token's text back; null is ignored.
void ReleaseShaderTokenText(char* text);

/// The line the scanner is on.
int32_t GetShaderScanLine();
/// The start condition the scanner is in (0 to 8).
int32_t GetShaderScanCondition();

/// Records "Parse error: <text>" at the current line as an error of the parse's error set.
void ReportParseError(const char* text);
