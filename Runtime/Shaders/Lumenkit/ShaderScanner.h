// The shader text scanner: turns the bytes handed to BeginShaderScan into tokens for the grammar.
#pragma once

#include <cstddef>
#include <cstdint>

enum ShaderTokenKind : int32_t
{
    kShaderTokenEnd = 0,
    kShaderTokenOpenBrace,
    kShaderTokenCloseBrace,
    kShaderTokenIdentifier, ///< carries a string
    kShaderTokenString,     ///< a quoted text without its quotes; carries a string
    kShaderTokenNumber,
    kShaderTokenInvalid, ///< a byte no token starts with, or an unterminated string
};

struct ShaderToken
{
    ShaderTokenKind kind;
    /// For the string-carrying kinds: the zero-terminated text in the parse's string arena, to be given
    /// back with ReleaseShaderTokenString; null otherwise.
    char* text;
    float number;
    int32_t line;
};

/// Makes the scanner read exactly `length` bytes of `text` (copied into its own buffer); line 1.
/// False (logged) when the buffer could not be made; the scanner then reads an empty text.
bool BeginShaderScan(const char* text, size_t length);
/// The next token; kShaderTokenEnd once the text is used up.
ShaderToken NextShaderToken();
/// The line the scanner is on.
int32_t GetShaderScanLine();
/// Deletes the scanner's buffer and tears it down.
void EndShaderScan();
/// Gives a token's string back to the parse's string arena.
void ReleaseShaderTokenString(char* text);
