// The scanner over one shader text: whitespace, line comments, braces, identifiers, numbers and quoted
// strings. Token strings are copied into the parse's string arena.
#include "Runtime/Shaders/Lumenkit/ShaderScanner.h"

#include <cstdlib>
#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Allocator/StackAllocator.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Shaders/Lumenkit/ParseValues.h"

namespace
{
// The scanner owns the buffer. `length` leaves out the terminator, `position` is the index of the
// next unread byte, and `line` counts from 1.
struct ScannerState
{
    char* buffer = nullptr;
    size_t length = 0;
    size_t position = 0;
    int32_t line = 1;
};

// There is a single scanner for the process, so starting a second scan discards the first.
ScannerState g_Scanner;

// Plain ASCII ranges keep the result independent of the C locale; bytes above 127 never belong to
// an identifier.
bool IsIdentifierStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool IsIdentifierPart(char c)
{
    return IsIdentifierStart(c) || (c >= '0' && c <= '9');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

/// Copies [begin, begin + length) with a terminating zero into the arena (label 2 without one).
char* CopyTokenString(const char* begin, size_t length)
{
    char* copy;
    // ReleaseShaderTokenString picks the matching way to free by testing gParseStrings again, so
    // that pointer must not change between null and non-null while a token string is alive.
    if (Lumenkit::gParseStrings != nullptr)
        copy = static_cast<char*>(Lumenkit::gParseStrings->Allocate(length + 1, 1));
    else
        copy =
            static_cast<char*>(AllocateLabelled(length + 1, 16, kMemTempJobAlloc, kAllocateOptionNone, "", __LINE__));
    if (copy == nullptr)
        return nullptr;
    std::memcpy(copy, begin, length);
    copy[length] = '\0';
    return copy;
}

// Newlines are counted only here, which works because no token extends across one. A lone slash is
// left in place and becomes an invalid token.
void SkipSpaceAndComments()
{
    ScannerState& s = g_Scanner;
    while (s.position < s.length)
    {
        const char c = s.buffer[s.position];
        if (c == '\n')
        {
            ++s.line;
            ++s.position;
        }
        else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v')
            ++s.position;
        else if (c == '/' && s.position + 1 < s.length && s.buffer[s.position + 1] == '/')
        {
            // Stops on the newline rather than past it, so the outer loop consumes it and counts
            // the line.
            while (s.position < s.length && s.buffer[s.position] != '\n')
                ++s.position;
        }
        else
            break;
    }
}
} // namespace

bool BeginShaderScan(const char* text, size_t length)
{
    // Frees the buffer of any earlier scan and resets the state, so a failed allocation below
    // leaves an empty text instead of the old one.
    EndShaderScan();
    g_Scanner.line = 1;
    if (text == nullptr)
        length = 0;
    // One spare byte so the buffer is never empty and strtof always meets a terminator.
    char* buffer =
        static_cast<char*>(AllocateLabelled(length + 1, 16, kMemShader, kAllocateOptionMayFail, "", __LINE__));
    if (buffer == nullptr)
    {
        ErrorString("BeginShaderScan: could not allocate the scan buffer");
        return false;
    }
    if (length != 0)
        std::memcpy(buffer, text, length);
    buffer[length] = '\0';
    g_Scanner.buffer = buffer;
    g_Scanner.length = length;
    g_Scanner.position = 0;
    return true;
}

ShaderToken NextShaderToken()
{
    ScannerState& s = g_Scanner;
    SkipSpaceAndComments();
    // Built after the skip, so the line is the one the token starts on. At the end of the text
    // nothing advances, and further calls keep returning the end token.
    ShaderToken token{kShaderTokenEnd, nullptr, 0.0f, s.line};
    if (s.position >= s.length)
        return token;

    const char c = s.buffer[s.position];
    if (c == '{' || c == '}')
    {
        token.kind = c == '{' ? kShaderTokenOpenBrace : kShaderTokenCloseBrace;
        ++s.position;
        return token;
    }
    if (IsIdentifierStart(c))
    {
        const size_t begin = s.position;
        while (s.position < s.length && IsIdentifierPart(s.buffer[s.position]))
            ++s.position;
        token.kind = kShaderTokenIdentifier;
        token.text = CopyTokenString(s.buffer + begin, s.position - begin);
        // Turning a failed copy into an invalid token guarantees that identifier tokens have
        // non-null text, which the grammar's strcmp depends on.
        if (token.text == nullptr)
            token.kind = kShaderTokenInvalid;
        return token;
    }
    // A minus or a dot starts a number only when a digit follows directly, as in -2.5 or .5. There
    // is no exponent form: 1e5 gives the number 1 and then the identifier e5.
    if (IsDigit(c) || ((c == '-' || c == '.') && s.position + 1 < s.length && IsDigit(s.buffer[s.position + 1])))
    {
        const size_t begin = s.position;
        ++s.position;
        while (s.position < s.length && (IsDigit(s.buffer[s.position]) || s.buffer[s.position] == '.'))
            ++s.position;
        // Bounded by the token's own bytes: copy them before converting.
        char digits[64];
        // At most 63 bytes are converted, leaving room for the terminator. The position has
        // already moved past the whole number, so a longer one is still consumed as a single
        // token.
        const size_t count = s.position - begin < sizeof(digits) - 1 ? s.position - begin : sizeof(digits) - 1;
        std::memcpy(digits, s.buffer + begin, count);
        digits[count] = '\0';
        token.kind = kShaderTokenNumber;
        token.number = std::strtof(digits, nullptr);
        return token;
    }
    if (c == '"')
    {
        // Starts after the opening quote and ends before the closing one, so "Glow" yields 4
        // bytes. Backslashes have no special meaning, so a string cannot contain a quote.
        const size_t begin = ++s.position;
        while (s.position < s.length && s.buffer[s.position] != '"' && s.buffer[s.position] != '\n')
            ++s.position;
        // The position stays on the newline, so the next skip still counts that line.
        if (s.position >= s.length || s.buffer[s.position] != '"')
        {
            token.kind = kShaderTokenInvalid;
            return token;
        }
        token.kind = kShaderTokenString;
        token.text = CopyTokenString(s.buffer + begin, s.position - begin);
        // Steps over the closing quote even when the copy failed; otherwise the next call would
        // take it for the start of another string.
        ++s.position;
        if (token.text == nullptr)
            token.kind = kShaderTokenInvalid;
        return token;
    }
    token.kind = kShaderTokenInvalid;
    // Consuming the unknown byte guarantees progress for a caller that keeps reading after an
    // invalid token.
    ++s.position;
    return token;
}

int32_t GetShaderScanLine()
{
    return g_Scanner.line;
}

// Token strings are separate copies, so they outlive the buffer and still have to be released one
// by one.
void EndShaderScan()
{
    FreeLabelled(g_Scanner.buffer, kMemShader);
    g_Scanner = ScannerState();
}

void ReleaseShaderTokenString(char* text)
{
    if (text == nullptr)
        return;
    if (Lumenkit::gParseStrings != nullptr)
        Lumenkit::gParseStrings->Deallocate(text);
    else
        FreeLabelled(text, kMemTempJobAlloc);
}
